#!/usr/bin/env bash
# Pictures of the table editor windows, taken on a running X server (Xvfb):
#   DISPLAY=:N BUILD=build-dir OUT=folder scripts/shots/tables.sh
# Saves the soil-layer editor, one layer-data editor of each soil method, the AE editor with
# its curve preview, a nested t-z curve editor and the tip-movement editor as PNG files.
set -euo pipefail
: "${DISPLAY:?set DISPLAY to a running X server}"
: "${BUILD:?set BUILD to the build folder}"
: "${OUT:?set OUT to the output folder}"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
EX="$ROOT/examples"
TOOL="$BUILD/bin/vx_table_editors"
if [ ! -x "$TOOL" ]; then
  cmake --build "$BUILD" --target vx_table_editors
fi
mkdir -p "$OUT"
export QT_QPA_PLATFORM=xcb
XDG_CONFIG_HOME="$(mktemp -d)"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"' EXIT

shot() {
  local name="$1"
  shift
  "$TOOL" --shot "$OUT/$name.png" --size 1100x700 "$@"
}

# D2 column 2 is the layer data; D2/2/r opens the soil layers and then layer r's table.
shot tables-soil-layers "$EX/sand-api-si.vx4d" D2
shot tables-layer-clay-driven "$EX/clay-driven-english.vx4d" D2/2/0
shot tables-layer-sand-driven "$EX/sand-driven-english-blowcounts.vx4d" D2/2/0
shot tables-layer-clay-drilled "$EX/clay-drilled-si.vx4d" D2/2/0
shot tables-layer-sand-drilled "$EX/sand-drilled-si-loads.vx4d" D2/2/0
shot tables-layer-clay-api "$EX/clay-api-english-downdrag.vx4d" D2/2/0
shot tables-layer-sand-api "$EX/sand-api-si.vx4d" D2/2/1
shot tables-ae-preview "$EX/clay-api-english-downdrag.vx4d" TblAE2
shot tables-tz-curve "$EX/user-curves-english.vx4d" TblTZDepth2/1/0
shot tables-tip-movements "$EX/sand-driven-english-blowcounts.vx4d" TblTipMove
ls -1 "$OUT"/tables-*.png
