#!/usr/bin/env bash
# Screenshots of the dialogs layer: every input dialog, the elevation view of two examples (and
# one with Omit Hatches), the About window, and the first page of each manual.
# Needs: $DISPLAY (a running X server, e.g. Xvfb), $BUILD (the build folder), $OUT (where the
# PNGs go). Uses the demo program of docs/ (built here when missing), ImageMagick's import and
# ghostscript (gs) or pdftoppm for the manuals.
set -euo pipefail
: "${DISPLAY:?set DISPLAY to a running X server}" "${BUILD:?set BUILD to the build folder}" "${OUT:?set OUT}"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$OUT"
cmake --build "$BUILD" --target vx_dialogs_demo vx_manuals >/dev/null
DEMO="$BUILD/docs/vx_dialogs_demo"
export QT_QPA_PLATFORM=xcb
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME

shot() {  # shot NAME WHAT [PROJECT] [CROP]
  local name=$1 what=$2 project=${3:-} crop=${4:-}
  "$DEMO" "$what" ${project:+"$project"} &
  local pid=$!
  sleep 2.5
  if [ -n "$crop" ]; then
    import -window root -crop "$crop" +repage "$OUT/$name.png"
  else
    import -window root "$OUT/$name.png"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$OUT/$name.png"
}

EX="$SRC/examples"
shot dialog-title title "$EX/clay-driven-english.vx4d" 1000x760+0+0
shot dialog-pile-properties pile "$EX/clay-driven-english.vx4d" 1000x760+0+0
shot dialog-pile-properties-si pile "$EX/clay-drilled-si.vx4d" 1000x760+0+0
shot dialog-qw-factors qw "$EX/clay-api-english-downdrag.vx4d" 1000x760+0+0
shot dialog-options options "$EX/clay-driven-english.vx4d" 1000x760+0+0
shot dialog-user-information user "" 1000x760+0+0
shot about-box about "" 1000x760+0+0
shot elevation-clay-driven-english elevation "$EX/clay-driven-english.vx4d" 1000x760+0+0
shot elevation-sand-api-si elevation "$EX/sand-api-si.vx4d" 1000x760+0+0
shot elevation-sand-api-si-omit elevation-omit "$EX/sand-api-si.vx4d" 1000x760+0+0

for manual in UsersManual TechnicalManual; do
  pdf="$BUILD/bin/VORNEX2021$manual.pdf"
  if command -v pdftoppm >/dev/null; then
    pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$pdf" "$OUT/manual-$manual-page1"
  else
    gs -q -sDEVICE=png16m -r80 -dFirstPage=1 -dLastPage=1 -o "$OUT/manual-$manual-page1.png" "$pdf"
  fi
  echo "$OUT/manual-$manual-page1.png"
done

# The same windows opened from the real program by its access keys, when it is built.
PROGRAM="$BUILD/bin/VORNEX2021"
if [ -x "$PROGRAM" ] && command -v xdotool >/dev/null; then
  work=$(mktemp -d)
  cp "$EX/clay-driven-english.vx4d" "$work/"
  mkdir -p "$XDG_CONFIG_HOME/Norvane"
  printf '[2021.4.5]\nName=Test Engineer\n' > "$XDG_CONFIG_HOME/Norvane/VORNEX.conf"
  "$PROGRAM" "$work/clay-driven-english.vx4d" &
  app=$!
  sleep 3
  wid=$(xdotool search --name 'VORNEX 2021.4.5' | head -1)
  if [ -n "$wid" ]; then
    xdotool windowfocus --sync "$wid"
    xdotool key alt+t; sleep 0.6; xdotool key p; sleep 1      # Data > Pile Properties
    xdotool key alt+c; sleep 0.6; xdotool key v; sleep 1.5    # Computation > View Soil Layer Coordinates
    import -window root "$OUT/program-pile-properties-elevation.png"
    echo "$OUT/program-pile-properties-elevation.png"
    xdotool key alt+h; sleep 0.6; xdotool key a; sleep 1.2    # Help > About VORNEX
    import -window root "$OUT/program-about.png"
    echo "$OUT/program-about.png"
    xdotool key Return
  fi
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  rm -rf "$work"
fi
