#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the tree a desktop expects: the program and
# its model files in one application folder, a launcher that starts that program, the menu entry
# and its icon.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
for f in lib/lumivex3d/lumivex3d lib/lumivex3d/Maya.O3D lib/lumivex3d/C3PO.O3D bin/lumivex3d \
         share/applications/lumivex3d.desktop share/icons/hicolor/scalable/apps/lumivex3d.svg; do
  [[ -f "$prefix/$f" ]] || fail "missing $f"
done
[[ -x "$prefix/bin/lumivex3d" && -x "$prefix/lib/lumivex3d/lumivex3d" ]] || fail "not executable"
cmp -s "$prefix/lib/lumivex3d/Maya.O3D" "$(dirname "$0")/../../models/Maya.O3D" || fail "Maya.O3D differs"
grep -qx 'Exec=lumivex3d' "$prefix/share/applications/lumivex3d.desktop" || fail "desktop Exec"
grep -qx 'Icon=lumivex3d' "$prefix/share/applications/lumivex3d.desktop" || fail "desktop Icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/lumivex3d.desktop" || fail "desktop entry invalid"
fi
# The launcher, with the whole tree moved elsewhere, must still start the program: it is still
# running when the timeout ends it.
moved=$(mktemp -d)
trap 'rm -rf "$prefix" "$moved"' EXIT
cp -a "$prefix/." "$moved/"
rc=0
QT_QPA_PLATFORM=offscreen timeout 3 "$moved/bin/lumivex3d" >/dev/null 2>&1 || rc=$?
[[ $rc -eq 124 ]] || fail "the launcher did not start the program (exit $rc)"
echo "installed tree ok"
