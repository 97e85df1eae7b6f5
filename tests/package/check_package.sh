#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it holds: its name and
# control fields, every file at its place with its mode, a stripped program, a menu entry and
# AppStream metadata that their validators accept, the point-file types by which the desktop
# offers the program, the manual page, the compressed changelog and the copyright file, and
# lintian without an error or a warning.
#   check_package.sh BUILD SOURCE VERSION OUT   (the package is left in OUT for the next test)
set -euo pipefail
build=$1 source=$2 version=$3 out=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in cpack dpkg-deb dpkg-shlibdeps file lintian desktop-file-validate appstreamcli groff \
            update-mime-database update-desktop-database xdg-mime gio; do
  command -v "$tool" >/dev/null || { echo "FAIL: the tool $tool is missing (tools/install-deps.sh test installs it)"; exit 1; }
done

rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
rm -rf "$out/_CPack_Packages"
deb=$out/lumivex3d_${version}_amd64.deb
[[ -f $deb ]] || { ls "$out"; echo "FAIL: no lumivex3d_${version}_amd64.deb"; exit 1; }

# -- control fields ----------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == lumivex3d ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version is $(field Version)"
[[ $(field Architecture) == amd64 ]] || fail "Architecture is $(field Architecture)"
[[ $(field Section) == graphics ]] || fail "Section is $(field Section)"
depends=$(field Depends)
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 liblzf1 libmuparser2v5 qt6-qpa-plugins \
           qt6-wayland fonts-crosextra-carlito fonts-crosextra-caladea qt6-translations-l10n; do
  [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done
description=$(field Description)
[[ $(wc -l <<<"$description") -ge 4 ]] || fail "no long description: $description"
grep -q '^ .*French interface' <<<"$description" || fail "the long description does not say what the program is"

# -- files, each at its place with its mode ----------------------------------------------------
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort >"$work/files"
sort >"$work/expected" <<'LIST'
-rwxr-xr-x ./usr/bin/lumivex3d
-rw-r--r-- ./usr/share/applications/org.lumivex.Lumivex3D.desktop
-rw-r--r-- ./usr/share/doc/lumivex3d/changelog.gz
-rw-r--r-- ./usr/share/doc/lumivex3d/copyright
-rw-r--r-- ./usr/share/icons/hicolor/128x128/apps/lumivex3d.png
-rw-r--r-- ./usr/share/icons/hicolor/16x16/apps/lumivex3d.png
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/lumivex3d.png
-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/lumivex3d.png
-rw-r--r-- ./usr/share/icons/hicolor/48x48/apps/lumivex3d.png
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/lumivex3d.svg
-rw-r--r-- ./usr/share/lumivex3d/C3PO.O3D
-rw-r--r-- ./usr/share/lumivex3d/Maya.O3D
-rw-r--r-- ./usr/share/man/man1/lumivex3d.1.gz
-rw-r--r-- ./usr/share/metainfo/org.lumivex.Lumivex3D.metainfo.xml
-rw-r--r-- ./usr/share/mime/packages/lumivex3d.xml
LIST
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the list above"
if dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' | grep .; then
  fail "folders not 0755"
fi
dpkg-deb -c "$deb" | awk '$2 != "root/root"' | grep . && fail "files not owned by root"

root=$work/root
dpkg-deb -x "$deb" "$root"
file -b "$root/usr/bin/lumivex3d" | grep -q ', stripped' || fail "the program is not stripped: $(file -b "$root/usr/bin/lumivex3d")"
for model in Maya.O3D C3PO.O3D; do
  cmp -s "$root/usr/share/lumivex3d/$model" "$source/models/$model" || fail "$model differs from models/"
done
for size in 16 32 48 128 256; do
  file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/lumivex3d.png" |
    grep -q "^PNG image data, $size x $size," || fail "the ${size}x${size} icon is no PNG of that size"
done

# -- menu entry and AppStream metadata ---------------------------------------------------------
desktop=$root/usr/share/applications/org.lumivex.Lumivex3D.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the menu entry"
for line in 'Exec=lumivex3d %f' 'Icon=lumivex3d' 'Categories=Graphics;Viewer;3DGraphics;' 'Type=Application'; do
  grep -qxF "$line" "$desktop" || fail "the menu entry lacks \"$line\""
done
metainfo=$root/usr/share/metainfo/org.lumivex.Lumivex3D.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate refuses the metadata"; }
grep -q '<id>org.lumivex.Lumivex3D</id>' "$metainfo" || fail "metadata id"
grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" || fail "metadata licence"
grep -q '<launchable type="desktop-id">org.lumivex.Lumivex3D.desktop</launchable>' "$metainfo" ||
  fail "the metadata does not launch the menu entry"
grep -q 'project_license' "$metainfo" && fail "a project licence is named before one was chosen"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata has no release $version"

# -- offered for point files ------------------------------------------------------------------
# As a desktop sees the installed package: its types beside the system's own in one database (a
# tie of globs then goes to the content, as it does there), the menu entry's types in the
# applications cache, a scratch home, none of this machine's settings, and xdg-mime asking GLib
# as it does on GNOME.
grep -qxF 'MimeType=model/x-ply;model/x-pcd;model/x-xyz;model/obj;' "$desktop" ||
  fail "the menu entry's types are not those of the point files: $(grep '^MimeType=' "$desktop")"
share=$root/usr/share
system_types=/usr/share/mime/packages/freedesktop.org.xml
[[ -f $system_types ]] || { echo "FAIL: $system_types is missing (shared-mime-info)"; exit 1; }
cp "$system_types" "$share/mime/packages/"
XDG_DATA_DIRS=$share update-mime-database "$share/mime" ||
  fail "update-mime-database refuses the package's types"
update-desktop-database "$share/applications" || fail "update-desktop-database refuses the menu entry"
mkdir -p "$work/home" "$work/xdg" "$work/samples"
as_desktop() {
  local data_dirs=$1
  shift
  env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_CONFIG_DIRS="$work/xdg" XDG_DATA_DIRS="$data_dirs" \
    XDG_CURRENT_DESKTOP=GNOME "$@" 2>/dev/null
}
sample() { printf "$2" >"$work/samples/$1"; }
sample scan.ply 'ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nend_header\n1\n'
sample lf-no-extension 'ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nend_header\n1\n'
sample crlf-no-extension 'ply\r\nformat ascii 1.0\r\nelement vertex 1\r\nproperty float x\r\nend_header\r\n1\r\n'
sample scan.pcd '# .PCD v0.7\nVERSION 0.7\nFIELDS x y z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\n'
sample bare.pcd 'VERSION .7\nFIELDS x y z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\n'
sample photo.pcd '\377\377\377\377\0\0\0\0PHOTO'
sample cloud.xyz '1 2 3\n4 5 6\n'
sample model.obj 'v 1 2 3\nv 4 5 6\n'
while read -r name expected; do
  got=$(as_desktop "$share" xdg-mime query filetype "$work/samples/$name" || true)
  [[ $got == "$expected" ]] || fail "$name is \"$got\" to the desktop, not $expected"
done <<'TYPES'
scan.ply model/x-ply
lf-no-extension model/x-ply
crlf-no-extension model/x-ply
scan.pcd model/x-pcd
bare.pcd model/x-pcd
photo.pcd image/x-photo-cd
cloud.xyz model/x-xyz
model.obj model/obj
TYPES
for type in model/x-ply model/x-pcd model/x-xyz model/obj; do
  got=$(as_desktop "$share" xdg-mime query default "$type" || true)
  [[ $got == org.lumivex.Lumivex3D.desktop ]] || fail "the desktop offers \"$got\" for $type"
done
# Where a chemistry type claims *.xyz at the usual weight, the lighter glob leaves it the name.
# Its file is read after ours, where an equal weight would give the name to ours.
chemistry=$work/chemistry
mkdir -p "$chemistry/mime/packages"
cp "$share/mime/packages/lumivex3d.xml" "$system_types" "$chemistry/mime/packages/"
cat >"$chemistry/mime/packages/zz-chemistry.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="chemical/x-xyz">
    <comment>XYZ molecule</comment>
    <glob pattern="*.xyz"/>
  </mime-type>
</mime-info>
XML
XDG_DATA_DIRS=$chemistry update-mime-database "$chemistry/mime" ||
  fail "update-mime-database refuses the chemistry type"
got=$(as_desktop "$chemistry" xdg-mime query filetype "$work/samples/cloud.xyz" || true)
[[ $got == chemical/x-xyz ]] || fail "beside a chemistry type, cloud.xyz is \"$got\", not chemical/x-xyz"

# -- manual page, changelog, copyright ---------------------------------------------------------
man=$root/usr/share/man/man1/lumivex3d.1.gz
zcat "$man" | groff -man -Tutf8 -ww -z 2>"$work/groff.log" || true
[[ -s $work/groff.log ]] && { cat "$work/groff.log"; fail "groff warns about the manual page"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'KEYS AND MOUSE' FILES; do
  zcat "$man" | grep -qx "\.SH \"\?$section\"\?" || fail "the manual page has no $section section"
done
zcat "$man" | grep -q 'Objet.O3D' || fail "the manual page does not name the file it writes"
# gzip -9n: no name, no time, so the bytes are those of the source compressed here.
cmp -s "$root/usr/share/doc/lumivex3d/changelog.gz" <(gzip -9n <"$source/packaging/changelog") ||
  fail "changelog.gz is not packaging/changelog compressed with gzip -9n"
cmp -s "$man" <(gzip -9n <"$source/docs/lumivex3d.1") || fail "the manual page is not gzip -9n of docs/lumivex3d.1"
zcat "$root/usr/share/doc/lumivex3d/changelog.gz" | head -1 | grep -q "^lumivex3d ($version) " ||
  fail "the changelog's first entry is not version $version"
grep -q 'Lumivex 3D' "$root/usr/share/doc/lumivex3d/copyright" || fail "the copyright file does not name the project"
grep -q 'All rights reserved' "$root/usr/share/doc/lumivex3d/copyright" || fail "the copyright file reserves no rights"

# -- lintian -----------------------------------------------------------------------------------
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian reports errors or warnings"
cat "$work/lintian.log"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package lumivex3d_${version}_amd64.deb ok"
