#!/usr/bin/env bash
# The README's pictures in docs/pictures are what tools/readme_pictures.sh
# makes of the demo now, byte for byte: a change to what the program shows, or
# when, shows here, and the pictures are made again with the script.
#   tests/readme_pictures_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1
source=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export XDG_CONFIG_HOME=$out/config

"$source/tools/readme_pictures.sh" "$bin" "$out/pictures"
failed=0
for made in "$out"/pictures/*; do
  name=${made##*/}
  if ! cmp -s "$made" "$source/docs/pictures/$name"; then
    echo "docs/pictures/$name is not what tools/readme_pictures.sh makes now (tools/readme_pictures.sh BIN_DIR docs/pictures)"
    failed=1
  fi
done
exit $failed
