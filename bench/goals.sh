#!/usr/bin/env bash
# The speed goals of the whole program, each beside DOSBox (Debian's) running
# a small DOS program of ours that does the same (bench/dos: a poll loop, an
# exit at once), in the same run:
#   speed   headless whole demo runs: machine time over wall time, start-up included
#   start   start to the first frame: headless, the program that ends at once;
#           in a window, the first picture on the screen (bench/probe)
#   memory  peak resident memory of a whole run
#   waiting host CPU (all threads) while the program waits for a key, in a
#           window without and with a sound device
#   window  a whole demo run in a window with sound: CPU and peak memory, beside
#           a minimal SDL2 window with sound (bench/peer)
#   bench/goals.sh BIN_DIR
# Needs nasm and dosbox; a window needs a display: DISPLAY, or Xvfb started
# here on display :${TRELK_BENCH_DISPLAY:-99}. The sound device is a
# PulseAudio server of the script's own with a null sink.
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=
pulse_pid=
pacat_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid"
  [ -n "$pacat_pid" ] && kill "$pacat_pid"
  [ -n "$pulse_pid" ] && kill "$pulse_pid"
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:${TRELK_BENCH_DISPLAY:-99}
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
fi

# A sound device that plays into nothing, at the pace of a real one.
mkdir -p "$work/pulse"
HOME=$work/pulse XDG_RUNTIME_DIR=$work/pulse PULSE_RUNTIME_PATH=$work/pulse/run \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes -L module-null-sink \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" >/dev/null 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do [ -S "$work/pulse/native" ] && break; sleep 0.1; done
with_sound() { PULSE_SERVER=unix:$work/pulse/native SDL_AUDIODRIVER=pulseaudio "$@"; }
# An idle null sink takes a second of sound at once when a stream joins, which
# the program takes for a device that stopped taking sound: a stream of
# silence keeps it running at a low latency.
PULSE_SERVER=unix:$work/pulse/native pacat --latency-msec=10 --rate=48000 --channels=1 /dev/zero &
pacat_pid=$!

# The DOS side: a folder with the programs and a DOSBox set-up that runs one.
mkdir -p "$work/dos"
nasm -f bin -o "$work/dos/EXIT.COM" "$here/dos/exit.asm"
nasm -f bin -DTICKS=182 -o "$work/dos/POLL.COM" "$here/dos/poll.asm"  # 10 s
dosbox_conf() {  # program cycles
  printf '[sdl]\noutput=surface\n[cpu]\ncycles=%s\n[mixer]\nnosound=true\n' "$2"
  printf '[autoexec]\nmount c %s\nc:\n%s\nexit\n' "$work/dos" "$1"
}
dosbox_conf EXIT.COM auto > "$work/exit.conf"
dosbox_conf POLL.COM auto > "$work/poll.conf"
dosbox_conf POLL.COM max > "$work/poll-max.conf"
dosbox() { HOME=$work command dosbox -conf "$@" >/dev/null 2>&1; }

# Our side: the demo folder, the current one from here on, put back before
# each run. Runs are started straight from this shell: a subshell around each
# would add its own start to every figure.
"$bin/trelkdemo" "$work/demo" >/dev/null
cp -r "$work/demo" "$work/demo.orig"
cd "$work/demo"
fresh_demo() { cp "$work/demo.orig/TRELK.CFG" "$work/demo.orig/TRELK.TOP" .; }
gameover() { "$bin/gameover" "$@" >/dev/null 2>&1 || true; }

median() {  # [decimals]: of the numbers on standard input
  sort -g | awk -v f="%.${1:-1}f" '{v[NR] = $1} END {printf f, v[int((NR + 1) / 2)]}'
}
range() {  # [decimals]
  sort -g | awk -v f="%.${1:-1}f-%.${1:-1}f" 'NR == 1 {lo = $1} {hi = $1} END {printf f, lo, hi}'
}
wall_ms() {  # command...: the wall time of one run; nothing when it failed
  local start=$EPOCHREALTIME
  "$@" || return 0
  echo "($EPOCHREALTIME - $start) * 1000" | bc -l
}
repeat() {  # n command...: one line per run
  local n=$1
  shift
  for _ in $(seq "$n"); do "$@"; done
}
row() { printf '| %-44s | %14s | %14s |\n' "$@"; }
row4() { printf '| %-44s | %14s | %14s | %14s |\n' "$@"; }
cpu_ms() {  # n command...: the host CPU (user and system) of n runs, in ms a run
  local n=$1 TIMEFORMAT='%3U %3S' t
  shift
  t=$( { time (for _ in $(seq "$n"); do "$@" >/dev/null 2>&1 || true; done); } 2>&1)
  awk -v n="$n" '{printf "%.3f\n", ($1 + $2) * 1000 / n}' <<< "$t"
}

echo "## Speed: headless whole demo runs (best of 5; goals: the first at least 2,000x unrecorded, 150x recorded)"
echo "(x real time: machine time over the wall time, and over the host CPU time; the wall time"
echo "includes the save's flushes of both files to the disk, which the CPU time leaves out)"
row4 "run" "machine s" "x wall time" "x CPU time"
printf '3900 type ADA\n4400 tap Enter\n' > "$work/keys"
for run in "no key (the name entry waits it out)|-RUN" "a name typed|--keys $work/keys -RUN" "score 0 (game over, then the table)|CHEAT 0 -RUN"; do
  args=${run#*|}
  fresh_demo
  gameover --headless --record "$work/rec" $args
  machine_s=$(echo "($(stat -c %s "$work/rec/audio.wav") - 44) / 2 / 44100" | bc -l)
  rm -rf "$work/rec"
  best=$(for _ in 1 2 3 4 5; do fresh_demo; wall_ms gameover --headless $args; done | sort -g | head -1)
  best_cpu=$(for _ in 1 2 3 4 5; do fresh_demo; cpu_ms 1 "$bin/gameover" --headless $args; done | sort -g | head -1)
  row4 "${run%%|*}" "$(printf '%.1f' "$machine_s")" \
    "$(printf '%.0f' "$(echo "$machine_s * 1000 / $best" | bc -l)")" \
    "$(printf '%.0f' "$(echo "$machine_s * 1000 / $best_cpu" | bc -l)")"
  # Recorded, as ./run demo does, into the folder of the run before (its older recording goes).
  best=$(for _ in 1 2 3 4 5; do fresh_demo; wall_ms gameover --headless --record "$work/rec" $args; done | sort -g | head -1)
  best_cpu=$(for _ in 1 2 3 4 5; do fresh_demo; cpu_ms 1 "$bin/gameover" --headless --record "$work/rec" $args; done | sort -g | head -1)
  row4 "  the same, recorded" "" "$(printf '%.0f' "$(echo "$machine_s * 1000 / $best" | bc -l)")" \
    "$(printf '%.0f' "$(echo "$machine_s * 1000 / $best_cpu" | bc -l)")"
done
row4 "DOSBox (paced to the wall clock)" "" "1" ""
echo

echo "## Start (ms, median and range of 10)"
row "what" "median" "range"
exit_headless() { wall_ms gameover --headless; }
t=$(repeat 10 exit_headless)
row "ours, headless: -RUN missing, ends at once" "$(median <<< "$t")" "$(range <<< "$t")"
first_frame() {
  fresh_demo
  TRELK_PROBE_EXIT=1 TRELK_PROBE_START=$EPOCHREALTIME LD_PRELOAD="$bin/first_frame_probe.so" \
    "$bin/gameover" CHEAT 0 -RUN 2>&1 >/dev/null | sed -n 's/^first frame: \([0-9.]*\) ms$/\1/p'
}
t=$(repeat 10 first_frame)
row "ours, window: the first picture" "$(median <<< "$t")" "$(range <<< "$t")"
exit_dosbox_dummy() { SDL_VIDEODRIVER=dummy wall_ms dosbox "$work/exit.conf"; }
t=$(repeat 10 exit_dosbox_dummy)
row "DOSBox, no window: EXIT.COM, whole run" "$(median <<< "$t")" "$(range <<< "$t")"
first_frame_dosbox() {
  TRELK_PROBE_START=$EPOCHREALTIME LD_PRELOAD="$bin/first_frame_probe.so" HOME=$work \
    command dosbox -conf "$work/exit.conf" 2>&1 >/dev/null | sed -n 's/^first frame: \([0-9.]*\) ms$/\1/p'
}
t=$(repeat 10 first_frame_dosbox)
row "DOSBox, window: the first picture" "$(median <<< "$t")" "$(range <<< "$t")"
exit_dosbox() { wall_ms dosbox "$work/exit.conf"; }
t=$(repeat 10 exit_dosbox)
row "DOSBox, window: EXIT.COM, whole run" "$(median <<< "$t")" "$(range <<< "$t")"
echo

echo "## Start without -RUN: host CPU (ms a run, user and system; median of 5 rounds of 50 runs)"
row "what" "median" "range"
true_ms=$(repeat 5 cpu_ms 50 /bin/true)
ours_ms=$(repeat 5 cpu_ms 50 "$bin/gameover" --headless)
row "/bin/true" "$(median 3 <<< "$true_ms")" "$(range 3 <<< "$true_ms")"
row "ours, headless: -RUN missing, ends at once" "$(median 3 <<< "$ours_ms")" "$(range 3 <<< "$ours_ms")"
row "ours less /bin/true (goal: at most 1.5)" \
  "$(echo "$(median 3 <<< "$ours_ms") - $(median 3 <<< "$true_ms")" | bc -l | awk '{printf "%.3f", $1}')" ""
echo

echo "## Peak memory (MB, resident)"
row "run" "MB" ""
peak_mb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.1f", $1 / 1024}'; }
fresh_demo
row "ours, headless: whole demo run" "$(peak_mb "$bin/gameover" --headless -RUN)" ""
row "ours, headless: -RUN missing, ends at once" "$(peak_mb "$bin/gameover" --headless)" ""
row "trelkmod render: the demo's song" "$(peak_mb "$bin/trelkmod" render art/HISCORE.4MD "$work/song.wav")" ""
fresh_demo
row "ours, window: score 0 (10 s)" "$(peak_mb "$bin/gameover" CHEAT 0 -RUN)" ""
row "DOSBox, window: POLL.COM (10 s)" "$(HOME=$work peak_mb dosbox -conf "$work/poll.conf")" ""
echo

echo "## Host CPU while the program waits (% of a core, all threads)"
row "run" "median of 3" "range"
cpu_between() {  # from to command...: CPU between seconds `from` and `to` of a run, then ended
  local from=$1 to=$2
  shift 2
  "$@" >/dev/null 2>&1 &
  local pid=$!
  cpu() { cat /proc/"$pid"/task/*/schedstat | awk '{s += $1} END {printf "%.0f\n", s}'; }
  sleep "$from"
  local a
  a=$(cpu)
  sleep "$((to - from))"
  echo "($(cpu) - $a) / 10000000 / ($to - $from)" | bc -l
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
waiting() {  # host options... program arguments: seconds 5 to 9 of the run
  fresh_demo
  cpu_between 5 9 "$bin/gameover" "$@"
}
cpu_row() {  # label command...
  local label=$1
  shift
  local t
  t=$(repeat 3 "$@")
  row "$label" "$(median 2 <<< "$t")" "$(range 2 <<< "$t")"
}
# A qualifying score: the name entry polls the keyboard and the tick count from
# 3.9 s on. Score 0: the table's loop of 1 ms waits from 4.2 s to 9.2 s.
cpu_row "ours, headless real time: the name entry" waiting --headless --realtime -RUN
cpu_row "ours, headless real time: the table" waiting --headless --realtime CHEAT 0 -RUN
cpu_row "ours, window: the name entry" waiting -RUN
cpu_row "ours, window: the table" waiting CHEAT 0 -RUN
cpu_row "ours, window, sound (PulseAudio): the name entry" with_sound waiting -RUN
cpu_row "ours, window, sound (PulseAudio): the table" with_sound waiting CHEAT 0 -RUN
dosbox_poll() { HOME=$work cpu_between 3 8 command dosbox -conf "$work/$1"; }
cpu_row "DOSBox, window: POLL.COM, cycles=auto" dosbox_poll poll.conf
cpu_row "DOSBox, window: POLL.COM, cycles=max" dosbox_poll poll-max.conf
echo

echo "## A whole demo run in a window with sound (PulseAudio), the name entry left to time out (57 s)"
row "run" "% of a core" "peak MB"
whole_window() {  # CPU of the process over its wall time, and its peak memory
  fresh_demo
  with_sound /usr/bin/time -f '%U %S %e %M' "$bin/gameover" -RUN 2>&1 >/dev/null | tail -1 |
    awk '{printf "%.2f %.1f\n", ($1 + $2) * 100 / $3, $4 / 1024}'
}
t=$(repeat 3 whole_window)
row "ours (median of 3)" "$(cut -d' ' -f1 <<< "$t" | median 2)" "$(cut -d' ' -f2 <<< "$t" | median 1)"
row "  range" "$(cut -d' ' -f1 <<< "$t" | range 2)" "$(cut -d' ' -f2 <<< "$t" | range 1)"
# The floor of a window with sound: SDL2 and nothing else (bench/peer/sdl_window.cpp).
if [ -x "$bin/sdl_window_peer" ]; then
  row "minimal SDL2 window with sound (10 s)" "" "$(with_sound peak_mb "$bin/sdl_window_peer" 10)"
fi
