#!/usr/bin/env bash
# Lists the program in the desktop's application menu for the current user: installs the
# .desktop entry (pointing at the built program), the icon and the project file type under
# ~/.local/share. Run after building:  packaging/install-desktop.sh [BUILD_DIR]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
PROGRAM="$BUILD/bin/VORNEX2021"
[ -x "$PROGRAM" ] || { echo "build the program first (make build): $PROGRAM is missing" >&2; exit 1; }
DATA=${XDG_DATA_HOME:-$HOME/.local/share}
mkdir -p "$DATA/applications" "$DATA/icons/hicolor/scalable/apps" "$DATA/mime/packages"
sed "s|^Exec=VORNEX2021|Exec=\"$PROGRAM\"|" "$SRC/packaging/VORNEX2021.desktop" >"$DATA/applications/VORNEX2021.desktop"
cp "$SRC/app/ui/icons/vornex2021.svg" "$DATA/icons/hicolor/scalable/apps/vornex2021.svg"
cp "$SRC/packaging/vornex-project.xml" "$DATA/mime/packages/vornex-project.xml"
command -v update-mime-database >/dev/null && update-mime-database "$DATA/mime" || true
command -v update-desktop-database >/dev/null && update-desktop-database "$DATA/applications" || true
echo "installed $DATA/applications/VORNEX2021.desktop"
