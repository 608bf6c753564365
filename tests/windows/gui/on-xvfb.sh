#!/usr/bin/env bash
# Runs a command (wine and a Windows program, say) on an X server of its own (1280x720x24),
# in the Wine prefix WINEPREFIX names. Wine's server keeps the display it started with, so it
# is ended before and after.
set -uo pipefail
: "${WINEPREFIX:?the Wine prefix to run in (scripts/windows-tests makes one)}"
export WINEDEBUG=${WINEDEBUG:--all}
display=
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=:$n
        break
    fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wineserver -k >/dev/null 2>&1
finish() {
    wineserver -k >/dev/null 2>&1
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
}
trap finish EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
DISPLAY=$display "$@"
