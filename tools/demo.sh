#!/usr/bin/env bash
# Makes the demo folder and runs the game-over program in it.
#   tools/demo.sh BIN_DIR DEMO_DIR [program options...]
# The folder gets the bank trelk.-0 (pictures, sprite bank and frame set,
# all drawn by trelkdemo from code; the loose files are in art/), a TRELK.CFG
# whose score enters the table and a TRELK.TOP of five rows. The run is in a
# window when a display is there, else headless; either way it records what the
# screen shows into recording/ (frames.tsv and PNG pictures).
set -euo pipefail
bin=$1
demo=$2
shift 2

rm -rf "$demo"
"$bin/trelkdemo" "$demo"
echo "The table before the game:"
"$bin/trelksetup" show "$demo"
echo
host=()
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Running the game-over program in a window with a qualifying score (closing the window ends it)..."
else
  echo "Running the game-over program headless (no display) with a qualifying score..."
  host=(--headless)
fi
set +e
(cd "$demo" && "$bin/gameover" ${host[@]+"${host[@]}"} --record recording "$@" -RUN)
code=$?
set -e
echo "exit code: $code"
if [ -f "$demo/recording/frames.tsv" ]; then
  echo "pictures recorded: $(($(wc -l < "$demo/recording/frames.tsv") - 1)) in $demo/recording"
fi
echo
echo "The table it saved:"
"$bin/trelksetup" show "$demo"
