#!/usr/bin/env bash
# `make install` and `make uninstall` of this build, in scratch prefixes: the tree a desktop
# expects (the program in bin/, its models in share/lumivex3d/, the menu entry, the icons, the
# metadata, the point-file types, the manual page); the program starting from it; the plain
# advice when the prefix cannot be written; and an uninstall that takes away exactly what was
# installed and the folders the install made, leaving what was there before.
#   check_install.sh BUILD SOURCE
set -euo pipefail
build=$1 source=$2
install_sh=$source/tools/install.sh
work=$(mktemp -d)
chmod 0755 "$work"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$work/prefix
# A folder the install shares with others: it must survive the uninstall, with its own file.
mkdir -p "$prefix/share/applications"
echo "[Desktop Entry]" >"$prefix/share/applications/other.desktop"
find "$prefix" | sort >"$work/before"

"$install_sh" install "$build" "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: install"; exit 1; }
for f in bin/lumivex3d share/lumivex3d/Maya.O3D share/lumivex3d/C3PO.O3D \
         share/applications/org.lumivex.Lumivex3D.desktop share/metainfo/org.lumivex.Lumivex3D.metainfo.xml \
         share/icons/hicolor/scalable/apps/lumivex3d.svg share/icons/hicolor/256x256/apps/lumivex3d.png \
         share/icons/hicolor/16x16/apps/lumivex3d.png share/mime/packages/lumivex3d.xml \
         share/man/man1/lumivex3d.1.gz \
         share/doc/lumivex3d/changelog.gz share/doc/lumivex3d/copyright; do
  [[ -f "$prefix/$f" ]] || fail "missing $f"
done
[[ -x "$prefix/bin/lumivex3d" ]] || fail "bin/lumivex3d is not executable"
cmp -s "$prefix/share/lumivex3d/Maya.O3D" "$source/models/Maya.O3D" || fail "Maya.O3D differs"
[[ $(find "$prefix" -name '*.desktop' | wc -l) -eq 2 ]] || fail "not exactly one menu entry of ours"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.lumivex.Lumivex3D.desktop" || fail "desktop entry invalid"
fi
# The installed program, started from the PATH, keeps running until the timeout ends it.
rc=0
HOME=$work/home PATH=$prefix/bin:$PATH QT_QPA_PLATFORM=offscreen timeout 3 lumivex3d >/dev/null 2>&1 || rc=$?
[[ $rc -eq 124 ]] || fail "the installed program did not start (exit $rc)"
rm -rf "$work/home"

# A prefix the user may not write: nothing is written, and the advice names both ways out.
if [[ $(id -u) -eq 0 ]]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --); else as_user=(); fi
if [[ $(id -u) -ne 0 ]] || command -v setpriv >/dev/null; then
  locked=$work/locked
  mkdir -m 0555 "$locked"  # nobody but root may write here, and root runs the install as nobody
  # The manifest the refused install must not touch: the user may write in the build here.
  cp "$build/install_manifest.txt" "$work/manifest.saved"
  chmod 0666 "$build/install_manifest.txt"
  rc=0
  "${as_user[@]}" "$install_sh" install "$build" "$locked/usr" >"$work/refused.log" 2>&1 || rc=$?
  cp "$work/manifest.saved" "$build/install_manifest.txt"
  chmod 0644 "$build/install_manifest.txt"
  [[ $rc -ne 0 ]] || fail "an install into a folder the user may not write succeeded"
  grep -qF 'sudo make install' "$work/refused.log" && grep -qF 'PREFIX=~/.local' "$work/refused.log" ||
    { cat "$work/refused.log"; fail "the refusal does not name \`sudo make install\` and PREFIX=~/.local"; }
  grep -qF "Cannot write to $locked." "$work/refused.log" || fail "the refusal does not name $locked"
  [[ -z $(ls -A "$locked") ]] || fail "the refused install wrote into $locked"
  rmdir "$locked"
fi

"$install_sh" uninstall "$build" "$prefix" >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "uninstall"; }
find "$prefix" | sort >"$work/after"
diff -u "$work/before" "$work/after" || fail "the uninstall did not bring the prefix back to what it was"

if [[ $failures -gt 0 ]]; then echo "$failures check(s) failed"; exit 1; fi
echo "install and uninstall ok"
