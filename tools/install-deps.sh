#!/usr/bin/env bash
# Installs the Debian packages one command needs, only those missing, in sizes:
#   run      the compiler, CMake, Ninja, Qt's development files, its Wayland plug-in, oneTBB, the
#            fonts and the Qt translations the window asks for, liblzf (compressed PCD files) and
#            muParser (the formulas of a curve): what building and opening the viewer (in an X or
#            a Wayland session) needs, no more;
#   package  run, plus what turns the build into a .deb (dependencies read from the binary);
#   test     package, plus the test frameworks, the X tools the window tests drive, a headless
#            Wayland compositor (weston), the checkers of the package (among them the
#            desktop's MIME database and xdg-mime, with the GLib reader it asks on GNOME), the
#            formatter CI checks the sources with, and a French locale;
#   bench    run, plus Google Benchmark;
#   fuzz     run, plus clang and its sanitizer runtime (the unversioned name follows clang).
# Several sizes may be given at once. Runs apt-get through sudo when not root, and asks the
# package lists for an update only when something is missing.
set -euo pipefail

run=(
  g++ cmake ninja-build
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev qt6-wayland libtbb-dev
  fonts-crosextra-carlito fonts-crosextra-caladea qt6-translations-l10n liblzf-dev
  libmuparser-dev
)
package=(dpkg-dev file)
test=(
  libgtest-dev libgmock-dev python3
  xvfb xauth xdotool x11-apps x11-utils imagemagick xclip fonts-dejavu-core weston
  dbus at-spi2-core python3-pyatspi locales desktop-file-utils
  lintian appstream librsvg2-bin clang-format-14 shared-mime-info xdg-utils libglib2.0-bin
)
bench=(libbenchmark-dev)
fuzz=(clang libclang-rt-dev)

[[ $# -gt 0 ]] || set -- run
wanted=()
french_locale=false
for size in "$@"; do
  case $size in
    run)     wanted+=("${run[@]}") ;;
    package) wanted+=("${run[@]}" "${package[@]}") ;;
    test)    wanted+=("${run[@]}" "${package[@]}" "${test[@]}"); french_locale=true ;;
    bench)   wanted+=("${run[@]}" "${bench[@]}") ;;
    fuzz)    wanted+=("${run[@]}" "${fuzz[@]}") ;;
    *) echo "install-deps.sh: unknown size \"$size\" (run, package, test, bench or fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing missing packages: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A French desktop locale, so the tests show that it changes no number the viewer writes.
if $french_locale && ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  "${sudo_cmd[@]}" localedef -i fr_FR -f UTF-8 fr_FR.UTF-8
fi
