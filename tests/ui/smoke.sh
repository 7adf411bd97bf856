#!/usr/bin/env bash
# Smoke test of the desktop program on a real X server (Xvfb, not offscreen), driven by its
# access keys with xdotool: File > Open (typing the path into the file dialog), Computation >
# Run Analysis, the completion message, Graphics > Load Distribution, File > Exit. Then the
# files the program leaves are checked: the results beside the project, no names.dat, the
# project file in the recent-file settings.
#
#   smoke.sh BIN_DIR SOURCE_DIR      exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool)
set -uo pipefail
BIN=${1:?bin folder}
SRC=${2:?source folder}
PROGRAM="$BIN/VORNEX2021"

for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
[ -x "$PROGRAM" ] || { echo "FAILED: $PROGRAM is missing"; exit 1; }
[ -f "$BIN/libVORNEX2021_DLL.so" ] || { echo "FAILED: the engine library is missing in $BIN"; exit 1; }

TMP=$(mktemp -d)
XVFB=""
APP=""
cleanup() {
    if [ -n "$APP" ] && kill -0 "$APP" 2>/dev/null; then kill "$APP" 2>/dev/null; fi
    if [ -n "$XVFB" ]; then kill "$XVFB" 2>/dev/null; fi
    rm -rf "$TMP"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    [ -n "${DISPLAY:-}" ] && import -window root "$TMP/failure.png" 2>/dev/null &&
        cp "$TMP/failure.png" "${SMOKE_FAILURE_SHOT:-/tmp/vornex-smoke-failure.png}" &&
        echo "screen saved in ${SMOKE_FAILURE_SHOT:-/tmp/vornex-smoke-failure.png}"
    echo "--- program output"; cat "$TMP/program.log" 2>/dev/null | tail -20
    exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB=$!
for _ in $(seq 50); do [ -s "$TMP/display" ] && break; sleep 0.1; done
if [ ! -s "$TMP/display" ]; then
    echo "SKIPPED: Xvfb could not start a display"; cat "$TMP/xvfb.log"; exit 77
fi
export DISPLAY=":$(head -1 "$TMP/display")"
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$TMP/cfg" XDG_RUNTIME_DIR="$TMP/run" LANG=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME/Norvane" "$XDG_RUNTIME_DIR" "$TMP/work"
chmod 700 "$XDG_RUNTIME_DIR"
# A known user: the first-start question does not come up.
printf '[2021.4.5]\nName=Smoke Test\n' >"$XDG_CONFIG_HOME/Norvane/VORNEX.conf"
PROJECT="$TMP/work/smoke.vx4d"
cp "$SRC/examples/clay-driven-english.vx4d" "$PROJECT"

"$PROGRAM" >"$TMP/program.log" 2>&1 &
APP=$!
WID=""
for _ in $(seq 100); do
    WID=$(xdotool search --name 'VORNEX 2021.4.5 - NewVORNEX' 2>/dev/null | head -1)
    [ -n "$WID" ] && break
    kill -0 "$APP" 2>/dev/null || fail "the program ended at start"
    sleep 0.1
done
[ -n "$WID" ] || fail "no main window titled 'VORNEX 2021.4.5 - NewVORNEX'"
sleep 0.5

keys() { xdotool windowfocus --sync "$WID" 2>/dev/null; for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }
# Mean brightness of the middle of the child-window area: grey when empty, white with a graph.
brightness() {
    import -window root "$TMP/shot.png" &&
        convert "$TMP/shot.png" -crop 200x100+450+300 -colorspace gray -format '%[fx:mean]' info:
}

# File > Open: the file dialog takes the typed path.
keys alt+f o
sleep 1
xdotool type --delay 20 "$PROJECT"
xdotool key Return
for _ in $(seq 50); do
    xdotool search --name 'VORNEX 2021.4.5 - Smoke$' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --name 'VORNEX 2021.4.5 - Smoke$' >/dev/null 2>&1 || fail "the title does not show the opened project"

# Computation > Run Analysis, then the completion message.
keys alt+c r
for _ in $(seq 100); do [ -f "$TMP/work/smoke.vx4p" ] && break; sleep 0.1; done
[ -f "$TMP/work/smoke.vx4p" ] || fail "the run wrote no plot data file"
sleep 1
xdotool key Return
sleep 0.5
before=$(brightness)

# Graphics > Load Distribution opens a graph over the empty area.
keys alt+g d
sleep 1.5
after=$(brightness)
awk -v b="$before" -v a="$after" 'BEGIN { exit !(b < 0.8 && a > 0.85) }' ||
    fail "no graph window appeared (brightness $before before, $after after)"

# File > Exit: the program ends by itself.
keys alt+f x
for _ in $(seq 50); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null && fail "the program did not exit"
wait "$APP"
status=$?
APP=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# The files it leaves.
for ext in vx4o vx4p; do
    [ -s "$TMP/work/smoke.$ext" ] || fail "smoke.$ext was not written"
done
[ -e "$TMP/work/smoke.gwi" ] || fail "the save before the run did not make smoke.gwi exist"
ls "$TMP/work" | grep -qi '^names\.dat$' && fail "names.dat was left in the project folder"
grep -q "^File1=$PROJECT\$" "$XDG_CONFIG_HOME/Norvane/VORNEX.conf" ||
    fail "the settings do not list the project as recent file: $(cat "$XDG_CONFIG_HOME/Norvane/VORNEX.conf")"
grep -q '^Name=Smoke Test$' "$XDG_CONFIG_HOME/Norvane/VORNEX.conf" || fail "the user name was not kept"
echo "PASSED: open, run, graph window and exit; results written, names.dat removed, settings saved"
exit 0
