#!/usr/bin/env bash
# Runs bench_startup on an X display of its own: Xvfb with the openbox
# window manager, on the first free display from :50 (CV_DISPLAY=n: on :n).
# Arguments go to the bench (the number of transactions, the program; or
# --report N --files DIR for a report's first open on a kept data file).
# BUILD names the build folder (default build/release).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build/release}
n=${CV_DISPLAY:-}
if [ -z "$n" ]; then
    for n in $(seq 50 99); do
        [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break
    done
fi
Xvfb :$n -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
DISPLAY=:$n openbox >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=:$n "$build/bench/bench_startup" "$@"
code=$?
kill "$wm" "$xvfb" 2>/dev/null
wait "$wm" "$xvfb" 2>/dev/null
exit $code
