#!/usr/bin/env bash
# quillomate.exe as a Windows user meets it, under wine on an X server and
# window manager of its own (Xvfb and openbox, as ui_window_manager uses on
# Linux): the main window comes up with its caption, and a folder typed into
# the path box is chosen: the caption and the tree follow it.
#   wine_window_test.sh WINE QUILLOMATE_EXE
# Skipped (77) where Xvfb, openbox or xdotool is missing.
set -euo pipefail
wine=$1
program=$2
for tool in Xvfb openbox xdotool xdpyinfo xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    "$wine" reg delete 'HKCU\Software\Quillomate' /f >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
# Until the command succeeds, for at most 30 s.
wait_for() {
    for _ in $(seq 150); do
        if eval "$1"; then return 0; fi
        sleep 0.2
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for 'grep -q . "$work/display"' || fail "Xvfb gave no display"
export DISPLAY=":$(head -n 1 "$work/display")"
wait_for 'xdpyinfo >/dev/null 2>&1' || fail "Xvfb takes no client"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    fail "openbox does not manage the screen"

# Not a first start: the welcome message would come before the window.
"$wine" reg delete 'HKCU\Software\Quillomate' /f >/dev/null 2>&1 || true
"$wine" reg add 'HKCU\Software\Quillomate\Quillomate' /v Left /d 40 /f >/dev/null
mkdir -p "$work/Holiday Photos/Day 1"
touch "$work/Holiday Photos/b.jpg" "$work/Holiday Photos/a.jpg"
folder=$("$wine" winepath -w "$work/Holiday Photos" 2>/dev/null | tr -d '\r')

"$wine" "$program" >"$work/log" 2>&1 &
pids+=($!)
window=
find_window() { window=$(xdotool search --name '^Quillomate v\.1\.0 \(' 2>/dev/null | head -n 1); }
wait_for 'find_window && [ -n "$window" ]' || fail "no main window; its output: $(cat "$work/log")"
caption=$(xdotool getwindowname "$window")
echo "main window: $caption"
[[ $caption == 'Quillomate v.1.0 ('*':\'*')' ]] || fail "caption $caption"
# Framed by the window manager: it has a parent frame of openbox's.
wait_for "xprop -id $window _NET_FRAME_EXTENTS | grep -q '='" || fail "not framed by openbox"

# The path box is the top of the left pane.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool mousemove --window "$window" 60 10 click --repeat 3 1
xdotool key ctrl+a
xdotool type --delay 40 "$folder"
expected="Quillomate v.1.0 ($folder)"
wait_for '[ "$(xdotool getwindowname "$window")" = "$expected" ]' ||
    fail "caption $(xdotool getwindowname "$window"), not $expected"
echo "chosen: $(xdotool getwindowname "$window")"

# Closed as a user closes it: the options are saved into the registry.
xdotool key --window "$window" alt+F4 2>/dev/null || xdotool key alt+F4
wait_for '! kill -0 "${pids[2]}" 2>/dev/null' || fail "the program did not end when closed"
"$wine" reg query 'HKCU\Software\Quillomate\Quillomate' /v MaskEd 2>/dev/null | tr -d '\r' |
    grep -q 'REG_SZ *0000_$' || fail "the options were not saved in the registry"
echo "PASS"
