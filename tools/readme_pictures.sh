#!/usr/bin/env bash
# Makes the README's pictures from the program's own recording of the demo.
#   tools/readme_pictures.sh BIN_DIR OUT_DIR
# A headless run of the demo types a name into the table; the picture shown
# at each chosen moment of the recording is copied to OUT_DIR, and trelkvideo
# makes the animated one of the zoom from the recording.
set -euo pipefail
bin=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/trelkdemo" "$work/demo" >/dev/null
printf '9000 type ADA\n9500 tap Enter\n' > "$work/keys"
(cd "$work/demo" && "$bin/gameover" --headless --no-config --record "$work/rec" --keys "$work/keys" -RUN)

# The picture on the screen at MS: the last one that began at or before it.
picture_at() {
  awk -v at="$1" 'NR > 1 && $1 <= at { file = $3 } END { print file }' "$work/rec/frames.tsv"
}

for shot in 1000:game-over 3550:zoom 9400:prompt 12400:table; do
  cp "$work/rec/$(picture_at "${shot%%:*}")" "$out/${shot#*:}.png"
done

# The zoom of the new high score, from the black picture before it to a while after.
"$bin/trelkvideo" "$work/rec" "$out/new-high-score.gif" --scale 2 --from 2200 --to 5600 >/dev/null
