#!/usr/bin/env bash
# Each folder of src/ and each tool includes and links only the folders below
# it, and only the Linux side includes Linux's own headers (docs/design.md,
# "Folders").
#   tests/layering_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# folder: the project folders its files may include (its own always).
declare -A may_include=(
  [base]=""
  [platform]=""
  [support]="base platform"
  [bank]="base platform support"
  [input]="base platform support"
  [sound]="base platform support bank input"
  [gfx]="base platform support bank"
  [app]="base platform support bank input sound gfx"
  [system]="base"
  [formats]="base system bank sound gfx"
  [host]="base platform support bank input sound gfx app system formats"
  [window]="base platform support bank input sound gfx app system formats host"
  [web]="base platform support bank input sound gfx app system formats host"
  [tools]="base platform support bank input sound gfx app system formats host"
)
# The folders that may include Linux's headers: the virtual PC (its disk is a
# folder, its memory pages of the host) and the hosts' side.
linux_side="platform system host window tools"
linux_header='^#include <(unistd|fcntl|dlfcn|poll|pthread|termios|dirent|signal|spawn|pwd|sys/[a-z_/]+|linux/[a-z_/]+)\.h>'

failed=0
fail() { echo "$1"; failed=1; }

check_file() {  # file folder
  local file=$1 folder=$2 line target
  while IFS= read -r line; do
    target=${line#*\"}
    target=${target%%/*}
    [ -d "src/$target" ] || continue  # a tool's own header, or a test's
    [ "$target" = "$folder" ] && continue
    [[ " ${may_include[$folder]} " == *" $target "* ]] || fail "$file: $folder may not include $line"
  done < <(grep -E '^#include "[a-z_]+/' "$file" || true)
  if [[ " $linux_side " != *" $folder "* ]]; then
    grep -E "$linux_header" "$file" | while IFS= read -r line; do
      echo "$file: $folder may not include $line (only $linux_side)"
    done | grep . && failed=1
  fi
  return 0
}

# The project's libraries by the folder that builds them.
declare -A folder_of_library=([trelk_host]=host [trelk_host_core]=host [trelk_record]=host [trelk_sdl]=window
                              [trelk_window]=window)
library_folder() {  # library
  local name=${1#trelk_}
  echo "${folder_of_library[$1]:-$name}"
}

check_links() {  # dir folder: what its CMakeLists.txt links is what it may include, too
  local list=$1/CMakeLists.txt folder=$2 library target
  [ -f "$list" ] || return 0
  for library in $(tr '\n' ' ' <"$list" | grep -o 'target_link_libraries([^)]*)' | grep -oE '\btrelk_[a-z_]+' | sort -u); do
    target=$(library_folder "$library")
    [ "$target" = "$folder" ] && continue
    [[ " ${may_include[$folder]} " == *" $target "* ]] || fail "$list: $folder may not link $library"
  done
  return 0
}

for dir in src/*/ tools/*/; do
  dir=${dir%/}
  case $dir in
    src/*) folder=${dir#src/} ;;
    tools/*) folder=tools ;;
  esac
  [ -n "${may_include[$folder]+known}" ] || { fail "$dir: a folder the table does not name"; continue; }
  while IFS= read -r file; do
    check_file "$file" "$folder"
  done < <(find "$dir" -name '*.h' -o -name '*.cpp' | sort)
  check_links "$dir" "$folder"
done
exit $failed
