#!/usr/bin/env bash
# Makes the demo folder and runs the game-over program in it.
#   tools/demo.sh BIN_DIR DEMO_DIR [program options...]
# The folder gets the bank trelk.-0 (pictures, sprite bank and frame set,
# all drawn by trelkdemo from code; the loose files are in art/), a TRELK.CFG
# whose score enters the table and a TRELK.TOP of five rows. The run is in a
# window when a display is there, where the player types the name; else it is
# headless and a key script types one, unless the options name a script of
# their own (--keys works in the window too). Either way it records what the
# screen shows and plays into recording/.
set -euo pipefail
bin=$1
demo=$2
shift 2

rm -rf "$demo"
"$bin/trelkdemo" "$demo"
echo "The table before the game:"
"$bin/trelksetup" show "$demo"
echo
# The program runs in the demo folder: a key script's path is made absolute.
own_keys=no
options=()
script_next=no
for option in "$@"; do
  if [ $script_next = yes ]; then
    option=$(realpath "$option")
    script_next=no
  fi
  case $option in
    --keys) own_keys=yes; script_next=yes ;;
    --keys=*) own_keys=yes; option="--keys=$(realpath "${option#--keys=}")" ;;
  esac
  options+=("$option")
done
host=()
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Running the game-over program in a window with a qualifying score (closing the window ends it)."
  [ $own_keys = yes ] || echo "When \"Enter your name\" shows, type a name of up to six letters and press Enter."
else
  echo "Running the game-over program headless (no display) with a qualifying score..."
  host=(--headless)
  if [ $own_keys = no ]; then
    # The prompt shows about 4 s in.
    printf '6000 type demo\n7000 tap Enter\n' > "$demo/keys.txt"
    echo "A key script types the name DEMO at the prompt ($demo/keys.txt)."
    host+=(--keys keys.txt)
  fi
fi
set +e
(cd "$demo" && "$bin/gameover" ${host[@]+"${host[@]}"} --record recording ${options[@]+"${options[@]}"} -RUN)
code=$?
set -e
echo "exit code: $code"
if [ -f "$demo/recording/frames.tsv" ]; then
  echo "pictures recorded: $(($(wc -l < "$demo/recording/frames.tsv") - 1)) in $demo/recording"
fi
echo
echo "The table it saved:"
"$bin/trelksetup" show "$demo"
# 0, 10 and 255 are the program's own endings (255: the window closed, Alt+Q or a fatal error,
# each with its line); anything else means it did not run as it should.
case $code in
  0 | 10 | 255) ;;
  *) echo "The game-over program ended with $code: the demo did not run through." >&2; exit 1 ;;
esac
