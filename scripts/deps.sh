# Sourced by scripts/test and scripts/run: installs the Debian packages the
# build needs, once, when any is missing.
QUILLOMATE_PACKAGES=(g++ cmake make pkg-config libgtest-dev libicu-dev libexiv2-dev qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev fonts-dejavu-core
    libcli11-dev tzdata bindfs fusefat dosfstools fuse3
    libimage-exiftool-perl ffmpeg libheif-examples
    dpkg-dev file desktop-file-utils appstream lintian
    xvfb openbox xdotool x11-utils
    dbus at-spi2-core python3-pyatspi)

quillomate_install_deps() {
    local missing=()
    for package in "${QUILLOMATE_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Prints the prefix of a Qt 6 for x86_64-w64-mingw32 that can build the
# windows for Windows, or nothing when there is none: $QUILLOMATE_QT_MINGW
# when set, else the one scripts/build-qt-mingw leaves in the user's cache,
# else a packed one in ../shared/toolchains, unpacked into that cache.
quillomate_qt_mingw() {
    local version cache prefix packed
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/+.*//; s/-.*//')
    version=${version:-6.4.2}
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillomate
    prefix=${QUILLOMATE_QT_MINGW:-$cache/qt6-mingw-$version}
    if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        echo "$prefix"
        return 0
    fi
    [ -n "${QUILLOMATE_QT_MINGW:-}" ] && return 0
    mkdir -p "$cache"
    for packed in ../shared/toolchains/qt6-mingw-"$version"-static.tar.*; do
        [ -f "$packed" ] || continue
        local unpacked config
        unpacked=$(mktemp -d "$cache/unpack.XXXXXX")
        tar -xf "$packed" -C "$unpacked" >&2 || true
        # The prefix may be the archive's top or a folder in it.
        config=$(find "$unpacked" -maxdepth 5 -path '*/lib/cmake/Qt6/Qt6Config.cmake' | head -n 1)
        if [ -n "$config" ]; then
            rm -rf "$prefix"
            mv "${config%/lib/cmake/Qt6/Qt6Config.cmake}" "$prefix"
            rm -rf "$unpacked"
            echo "$prefix"
            return 0
        fi
        rm -rf "$unpacked"
    done
}
