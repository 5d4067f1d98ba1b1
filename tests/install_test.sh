#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the program and every
# tool are there with a man page each, and that the installed program runs the
# demo.
#   tests/install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "install: $*" >&2; exit 1; }

programs=(gameover)
for dir in "$source"/tools/*/; do
  [ -f "$dir/CMakeLists.txt" ] && programs+=("$(basename "$dir")")
done
for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "no $program in bin"
  compgen -G "$prefix/share/man/man[1-9]/$program.[1-9]" >/dev/null || fail "no man page for $program"
done

# The window host is a module of its own, installed beside the program when the build has one.
if compgen -G "$build/lib*/trelk/trelk-window.so" >/dev/null; then
  compgen -G "$prefix/lib*/trelk/trelk-window.so" >/dev/null || fail "no window module"
fi

# Recording is a module of its own too.
compgen -G "$prefix/lib*/trelk/trelk-record.so" >/dev/null || fail "no recording module"

[ "$("$prefix/bin/gameover" --version)" = "gameover $(sed -n 's/^project(trelk VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" ] ||
  fail "the installed gameover gives another version"
"$prefix/bin/trelkdemo" "$prefix/demo" >/dev/null
set +e
(cd "$prefix/demo" && "$prefix/bin/gameover" --headless CHEAT 0 -RUN >/dev/null 2>&1)
code=$?
set -e
[ "$code" -eq 0 ] || fail "the installed gameover ended with $code on the demo"
(cd "$prefix/demo" && "$prefix/bin/gameover" --headless --record "$prefix/rec" CHEAT 0 -RUN >/dev/null 2>&1) ||
  fail "the installed gameover cannot record the demo"
[ -s "$prefix/rec/frames.tsv" ] || fail "the installed gameover recorded no frames.tsv"

