#!/usr/bin/env bash
# `make install` and `make uninstall`.
#   install.sh install   BUILD PREFIX   copies a finished build into PREFIX, building nothing;
#   install.sh uninstall BUILD PREFIX   removes what that install wrote, then the folders it made.
# CMake's install manifest (BUILD/install_manifest.txt) lists the files written; beside it,
# install_folders.txt lists the folders that did not exist before, deepest first, so that an
# uninstall takes away exactly what the install brought and leaves every older folder in place.
set -euo pipefail
action=$1 build=$2 prefix=$3
manifest=$build/install_manifest.txt
folders=$build/install_folders.txt

say() { printf '%s\n' "$*" >&2; }

# The nearest folder of a path that exists already: the one a new file or folder goes into.
existing_ancestor() {
  local p=$1
  while [[ ! -e $p ]]; do p=$(dirname "$p"); done
  printf '%s\n' "$p"
}

cannot_write() {
  say "Cannot write to $1."
  if [[ $action == install ]]; then
    say "Run \`sudo make install\` to install for every user, or \`make install PREFIX=~/.local\` for yourself alone."
  else
    say "Those files were installed by another user: run \`sudo make uninstall\`."
  fi
  exit 1
}

install_build() {
  if [[ ! -f $build/build.ninja || ! -x $build/app/lumivex3d ]]; then
    say "There is no finished build in $build/: run \`make\` first, then \`make install\`."
    exit 1
  fi
  if ! ninja -C "$build" -n 2>/dev/null | grep -q 'no work to do'; then
    say "The build in $build/ is not finished: run \`make\` first, then \`make install\`."
    exit 1
  fi
  if [[ -e $manifest && ! -w $manifest ]]; then
    say "$manifest belongs to the user of an earlier \`sudo make install\`: run \`sudo make uninstall\` first."
    exit 1
  fi
  prefix=$(realpath -m "$prefix")

  # A rehearsal into a scratch folder names every file and folder the install will write, so
  # permissions are checked before anything is touched.
  stage=$(mktemp -d) saved=$(mktemp)
  trap 'rm -rf "$stage" "$saved"' EXIT
  [[ -f $manifest ]] && cp "$manifest" "$saved" || rm -f "$saved"
  DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
  if [[ -f $saved ]]; then cp "$saved" "$manifest"; else rm -f "$manifest"; fi

  local new_folders=() path target
  while IFS= read -r -d '' path; do
    target=${path#"$stage"}
    if [[ -d $path && ! -d $target ]]; then
      new_folders+=("$target")
    fi
    if [[ -d $path ]]; then
      [[ -d $target ]] && continue
      [[ -w $(existing_ancestor "$target") ]] || cannot_write "$(existing_ancestor "$target")"
    elif [[ -e $target ]]; then
      [[ -w $target ]] || cannot_write "$target"
    else
      [[ -w $(existing_ancestor "$target") ]] || cannot_write "$(existing_ancestor "$target")"
    fi
  done < <(find "$stage$prefix" -print0)
  # The prefix's own missing parents are made by the install too.
  path=$prefix
  while [[ ! -d $path ]]; do path=$(dirname "$path"); [[ -d $path ]] || new_folders+=("$path"); done

  rm -f "$manifest" "$folders"
  cmake --install "$build" --prefix "$prefix" --strip
  printf '%s\n' "${new_folders[@]}" | sort -r > "$folders"
  echo "Installed into $prefix; \`make uninstall\` takes it away again."
}

uninstall_build() {
  if [[ ! -f $manifest ]]; then
    say "Nothing to uninstall: $build/ holds no install manifest (nothing was installed from it)."
    exit 1
  fi
  local file
  while IFS= read -r file || [[ -n $file ]]; do
    [[ -z $file ]] && continue
    if [[ -e $file || -L $file ]]; then
      [[ -w $(dirname "$file") ]] || cannot_write "$(dirname "$file")"
    fi
  done < "$manifest"
  while IFS= read -r file || [[ -n $file ]]; do
    [[ -n $file ]] && rm -f -- "$file"
  done < "$manifest"
  if [[ -f $folders ]]; then
    while IFS= read -r file || [[ -n $file ]]; do
      [[ -n $file && -d $file ]] && rmdir -- "$file" 2>/dev/null || true
    done < "$folders"
  fi
  rm -f "$manifest" "$folders"
  echo "Uninstalled what $build/ had installed."
}

case $action in
  install) install_build ;;
  uninstall) uninstall_build ;;
  *) say "install.sh: install or uninstall, not \"$action\""; exit 2 ;;
esac
