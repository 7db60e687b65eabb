# Sourced by scripts/test and scripts/run: installs the Debian packages the
# build needs, once, when any is missing.
QUILLOMATE_PACKAGES=(g++ cmake make pkg-config libgtest-dev libicu-dev libexiv2-dev qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev fonts-dejavu-core
    libcli11-dev tzdata bindfs fusefat dosfstools fuse3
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
