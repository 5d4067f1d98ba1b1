#!/usr/bin/env bash
# Makes the demo folder and runs the game-over program in it.
#   tools/demo.sh BIN_DIR DEMO_DIR [program options...]
set -euo pipefail
bin=$1
demo=$2
shift 2

rm -rf "$demo"
"$bin/trelktable" sample "$demo"
echo "The table before the game:"
"$bin/trelktable" show "$demo"
echo
echo "Running the game-over program headless (no window yet) with a qualifying score..."
set +e
(cd "$demo" && "$bin/gameover" --headless "$@" -RUN)
code=$?
set -e
echo "exit code: $code"
echo
echo "The table it saved:"
"$bin/trelktable" show "$demo"
