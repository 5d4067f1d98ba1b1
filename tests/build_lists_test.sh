#!/usr/bin/env bash
# Every source file is named in the CMakeLists.txt of its folder or of a folder
# above it, so that a file added without its line in a list (a test, a unit)
# fails here instead of silently staying out of the build.
#   tests/build_lists_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

listed() {  # file: named, as a path from a CMakeLists.txt's folder, with or without .cpp
  local file=$1 dir
  dir=$(dirname "$file")
  while :; do
    if [ -f "$dir/CMakeLists.txt" ]; then
      local rel=${file#"$dir"/}
      grep -qwF -e "$rel" -e "${rel%.cpp}" "$dir/CMakeLists.txt" && return 0
    fi
    [ "$dir" = . ] && return 1
    dir=$(dirname "$dir")
  done
}

missing=0
while IFS= read -r file; do
  if ! listed "$file"; then
    echo "$file: named in no CMakeLists.txt"
    missing=1
  fi
done < <(find src tests tools fuzz bench -name '*.cpp' | sed 's|^\./||' | sort)
exit $missing
