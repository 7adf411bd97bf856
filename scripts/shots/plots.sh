#!/bin/sh
# Screenshots of the plot windows. Needs a running X server in $DISPLAY (Xvfb), the build
# folder in $BUILD and an output folder in $OUT. Runs two examples on copies in a temporary
# folder: the English clay example, and the SI drilled shaft with applied loads with a soil
# settlement profile added (down-drag). Saves every graph window at two window sizes, then a
# zoomed graph, the Plot menu, each dialog and a printed page (PDF turned into PNG).
set -eu
: "${DISPLAY:?DISPLAY must name a running X server}"
: "${BUILD:?BUILD must name the build folder}"
: "${OUT:?OUT must name the output folder}"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
SHOTS="$BUILD/bin/vx_plot_shots"
VORNEX="$BUILD/bin/vornex"
[ -x "$SHOTS" ] || { echo "missing $SHOTS (build target vx_plot_shots)" >&2; exit 1; }
[ -x "$VORNEX" ] || { echo "missing $VORNEX (build target vornex)" >&2; exit 1; }
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$TMP/cfg" XDG_RUNTIME_DIR="$TMP/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# English example as it is.
cp "$SRC/examples/clay-driven-english.vx4d" "$TMP/english.vx4d"
# SI example with applied loads; the down-drag record (the third line from the end, " 0")
# becomes a settlement profile: 50 mm at the surface, 10 mm at 8 m, none from 20 m.
awk 'BEGIN{n=0} {line[++n]=$0} END{for(i=1;i<=n;i++){ if(i==n-2 && line[i] ~ /^ *0\r?$/){print "3"; print "0 0.05"; print "8 0.01"; print "20 0"} else print line[i]}}' \
    "$SRC/examples/sand-drilled-si-loads.vx4d" > "$TMP/si-downdrag-loads.vx4d"

for p in english si-downdrag-loads; do
    "$VORNEX" run "$TMP/$p.vx4d" > "$TMP/$p.run.txt" || { cat "$TMP/$p.run.txt" >&2; exit 1; }
done

"$SHOTS" "$TMP/english.vx4d" "$OUT" english 1280 1000
"$SHOTS" "$TMP/english.vx4d" "$OUT" english 800 600 --extras
"$SHOTS" "$TMP/si-downdrag-loads.vx4d" "$OUT" si 1280 1000 --extras
"$SHOTS" "$TMP/si-downdrag-loads.vx4d" "$OUT" si 800 600

for pdf in "$OUT"/*-print.pdf; do
    [ -f "$pdf" ] || continue
    gs -q -dNOPAUSE -dBATCH -sDEVICE=png16m -r72 -sOutputFile="${pdf%.pdf}.png" "$pdf"
    echo "${pdf%.pdf}.png"
done
