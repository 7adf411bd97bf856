#!/usr/bin/env bash
# Screenshots of the desktop program as a user sees it: starts an X server (Xvfb), builds the
# program, starts it on a copy of an example and drives it by its access keys: the first-start
# dialog, every menu, the input dialogs and the elevation view, a table editor, the run and its
# message, every graph the example offers, the Plot and Window menus, the modal windows, then
# exit. Each picture goes to $OUT (default build/screenshots). Afterwards every
# scripts/shots/*.sh of the other windows runs with DISPLAY, BUILD and OUT set.
#
#   scripts/screenshots.sh            (BUILD=build, OUT=$BUILD/screenshots, EXAMPLE=examples/...)
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${BUILD:-$SRC/build}" && pwd)
OUT=${OUT:-$BUILD/screenshots}
EXAMPLE=${EXAMPLE:-$SRC/examples/clay-driven-english.vx4d}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (make deps installs it)" >&2; exit 1; }
done
cmake --build "$BUILD" --target VORNEX2021 VORNEX2021_DLL
PROGRAM="$BUILD/bin/VORNEX2021"

TMP=$(mktemp -d)
XVFB=""
APP=""
cleanup() {
    if [ -n "$APP" ] && kill -0 "$APP" 2>/dev/null; then kill "$APP" 2>/dev/null || true; fi
    if [ -n "$XVFB" ]; then kill "$XVFB" 2>/dev/null || true; fi
    rm -rf "$TMP"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB=$!
for _ in $(seq 50); do [ -s "$TMP/display" ] && break; sleep 0.1; done
[ -s "$TMP/display" ] || { echo "screenshots: Xvfb did not start" >&2; cat "$TMP/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$TMP/display")"
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$TMP/cfg" XDG_RUNTIME_DIR="$TMP/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

PROJECT="$TMP/work/$(basename "$EXAMPLE")"
mkdir -p "$TMP/work"
cp "$EXAMPLE" "$PROJECT"
STEM="${PROJECT%.*}"

shot() {  # name: the whole screen, cropped to the main window's area
    sleep "${2:-0.8}"
    import -window root "$TMP/full.png"
    convert "$TMP/full.png" -crop 1000x800+0+0 +repage "$OUT/main-$1.png"
    echo "main-$1.png"
}
focus_main() { xdotool windowfocus --sync "$WID" 2>/dev/null || true; }
keys() { focus_main; for k in "$@"; do xdotool key "$k"; sleep 0.35; done; }
close_menu() { xdotool key Escape; sleep 0.2; xdotool key Escape; sleep 0.3; }

"$PROGRAM" "$PROJECT" >"$TMP/program.log" 2>&1 &
APP=$!
WID=""
for _ in $(seq 100); do
    WID=$(xdotool search --name 'VORNEX 2021.4.5' 2>/dev/null | head -1 || true)
    [ -n "$WID" ] && break
    sleep 0.1
done
[ -n "$WID" ] || { echo "screenshots: the main window did not appear" >&2; cat "$TMP/program.log" >&2; exit 1; }

# First start: the user-information dialog asks for the name shown in reports.
shot 01-first-start 1.2
xdotool key Return
shot 02-opened-example

# Every menu before the run.
n=3
for m in f t o c g w h; do
    keys "alt+$m"
    shot "$(printf '%02d' $n)-menu-$m"
    close_menu
    n=$((n + 1))
done
keys alt+o u
shot 10-menu-options-units
close_menu
keys alt+o Down Down Down Right  # the "Load Method" submenu
shot 11-menu-options-load-method
close_menu

# Input dialogs, a table editor and the elevation view (child windows), then the window list.
keys alt+t t;  shot 12-dialog-title
keys alt+t p;  shot 13-dialog-pile-properties
keys alt+t l;  shot 14-table-soil-layers
keys alt+c e;  shot 15-dialog-text-editor
keys alt+c v;  shot 16-elevation-view
keys alt+w c;  shot 17-cascade
keys alt+w;    shot 18-menu-window-list; close_menu

# The run: it saves, runs the engine, shows the completion message and closes the children.
keys alt+c r
for _ in $(seq 100); do [ -f "$STEM.vx4p" ] && break; sleep 0.1; done
shot 19-run-completed 1.5
xdotool key Return
shot 20-after-run
keys alt+g; shot 21-menu-graphics-after-run; close_menu
keys alt+c; shot 22-menu-computation-after-run; close_menu

# Every graph of the example (plot windows open maximised; their "&Plot" menu joins the bar).
keys alt+g d;            shot 23-graph-load-distribution 1.2
keys alt+g Down Return;  shot 24-graph-displacement 1.2   # "Displacement Distribution"
keys alt+g a;            shot 25-graph-axial-load 1.2
keys alt+g z;            shot 26-graph-tz-curves 1.2
keys alt+g w;            shot 27-graph-qw-curve 1.2
keys alt+p;              shot 28-menu-plot; close_menu
keys alt+w;              shot 29-menu-window-graphs; close_menu

# Modal windows.
keys alt+g Up Return;    shot 30-export-window 1.2; xdotool key Escape; sleep 0.5
keys alt+h a;            shot 31-about 1.0; xdotool key Escape; sleep 0.5
keys alt+h Down Down Return; shot 32-user-information 1.0; xdotool key Escape; sleep 0.5
keys alt+f;              shot 33-menu-file-recent; close_menu

# Exit through the File menu; the program must end by itself.
keys alt+f x
sleep 1
if kill -0 "$APP" 2>/dev/null; then
    # The dialogs stored their values when the run closed them: the save prompt asks.
    shot 34-exit-save-prompt 0.3
    xdotool key alt+n
fi
for _ in $(seq 50); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$APP" 2>/dev/null; then
    shot 99-exit-blocked
    echo "screenshots: the program did not exit" >&2
else
    wait "$APP" || echo "screenshots: the program ended with status $?" >&2
fi
APP=""

# The other windows' screenshot scripts, on the same X server.
status=0
for s in "$SRC"/scripts/shots/*.sh; do
    [ -f "$s" ] || continue
    echo "== $s"
    DISPLAY="$DISPLAY" BUILD="$BUILD" OUT="$OUT" bash "$s" || { echo "screenshots: $s failed" >&2; status=1; }
done
echo "screenshots in $OUT"
exit $status
