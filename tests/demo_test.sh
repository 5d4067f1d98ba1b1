#!/usr/bin/env bash
# Runs the demo script as `./run demo` does on a machine without a display: it ends well with
# the name its key script types in the table it saved, and fails when the program refuses to run.
#   tests/demo_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1
source=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "demo: $*" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY
export XDG_CONFIG_HOME=$dir/config

out=$("$source/tools/demo.sh" "$bin" "$dir/demo" 2>&1) || fail "the demo script ended with $?: $out"
grep -qE '^ *[1-5]\. demo ' <<<"${out#*The table it saved:}" || fail "the typed name is not in the saved table: $out"

if "$source/tools/demo.sh" "$bin" "$dir/demo" --speed=0 >/dev/null 2>&1; then
  fail "a run the program refused counted as a good demo"
fi
