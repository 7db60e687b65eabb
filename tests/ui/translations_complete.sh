#!/usr/bin/env bash
# Every text of the sources has its translation in every language shipped:
# the .ts files, brought up to date with the sources in a scratch copy, hold
# no unfinished entry. Usage: translations_complete.sh LUPDATE SOURCE_ROOT
set -euo pipefail
lupdate=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/translations/*.ts "$work"/
# The same sources and options as the build's update_translations target.
mapfile -t sources < <(find "$root/src/ui" "$root/src/engine" -name '*.cpp' -o -name '*.h'
    find "$root/src/settings" -maxdepth 1 -name '*.cpp')
"$lupdate" -silent -tr-function-alias translate+=Translate,QT_TRANSLATE_NOOP+=QUILLOMATE_TEXT_NOOP \
    -locations none -no-obsolete -I "$root/src" "${sources[@]}" -ts "$work"/*.ts
if grep -B2 'type="unfinished"' "$work"/*.ts | grep '<source>'; then
    echo "These texts have no translation: build the update_translations target and translate them."
    exit 1
fi
echo "Every text is translated in: $(cd "$work" && echo *.ts)"
