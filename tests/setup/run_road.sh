#!/usr/bin/env bash
# The README's run command on this machine: scripts/bootstrap.sh run installs
# nothing when every package is there (no apt-get, no sudo), builds the Release
# program and starts it. A first start with an argument that names no task
# creates the data file and ends; the silent backup "S PATH=<file>" then
# copies it and ends, so the road is followed to the end without a display.
set -euo pipefail
src=${1:?source folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# apt-get and sudo that only record being called.
mkdir -p "$work/bin"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/called"\nexit 1\n' "$tool" "$work" > "$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CONFIG_DIRS="$work/etc"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
backup="$work/backup/Corvanta-backup.dat"
mkdir -p "$work/backup"

set +e
PATH="$work/bin:$PATH" "$src/scripts/bootstrap.sh" run first-start > "$work/out" 2>&1
code=$?
if [ "$code" -eq 0 ]; then
  PATH="$work/bin:$PATH" "$src/scripts/bootstrap.sh" run S "PATH=$backup" >> "$work/out" 2>&1
  code=$?
fi
set -e

fail() { echo "FAIL: $*"; echo "--- output of scripts/bootstrap.sh run:"; tail -40 "$work/out"; exit 1; }
[ ! -e "$work/called" ] || fail "the script called $(cat "$work/called") with every package installed"
[ "$code" -eq 0 ] || fail "scripts/bootstrap.sh run ended with code $code"
[ -s "$XDG_DATA_HOME/Corvanta/Corvanta.dat" ] || fail "the program did not create its data file"
[ -s "$backup" ] || fail "the silent backup wrote no copy of the data file at $backup"
head -c 16 "$backup" | grep -q "SQLite format 3" && fail "the backup copy is not encrypted"
echo "run road: built, started, backed up and ended with code 0"
