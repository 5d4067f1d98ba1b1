#!/usr/bin/env bash
# The README's pictures in docs/pictures are what tools/readme_pictures.sh
# makes of the demo now, pixel for pixel and frame time for frame time: a
# change to what the program shows, or when, shows here, and the pictures are
# made again with the script. The files' bytes are the image libraries' and may
# differ from one version of them to the next.
#   tests/readme_pictures_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1
source=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export XDG_CONFIG_HOME=$out/config

"$source/tools/readme_pictures.sh" "$bin" "$out/pictures"
# Every frame's pixels, then each frame's size and time.
seen() { convert "$1" -coalesce rgba:- && identify -format '%w %h %T\n' "$1"; }

failed=0
for made in "$out"/pictures/*; do
  name=${made##*/}
  if ! cmp -s <(seen "$made") <(seen "$source/docs/pictures/$name"); then
    echo "docs/pictures/$name is not what tools/readme_pictures.sh makes now (tools/readme_pictures.sh BIN_DIR docs/pictures)"
    failed=1
  fi
done
exit $failed
