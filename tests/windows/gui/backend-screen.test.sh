#!/usr/bin/env bash
# The Win32 back end on the X screen under Wine (run by on-xvfb.sh): the screenshot shows the
# window's red and the navy rectangle presented alone, pixel for pixel; a key typed on the X
# server ends the program with status 0, and so does a click.
set -uo pipefail
trial=${1:?the ShowTrial program}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}
# whether the trial's output has a line (it ends its lines with CR LF)
said_now() { tr -d '\r' <"$work/log" | grep -qx "$1"; }
# waits up to 20 s for a line of the trial's output
said() {
    for _ in $(seq 200); do
        said_now "$1" && return 0
        sleep 0.1
    done
    return 1
}
pixel_is() { [ "$(convert "$work/shot.png" -depth 8 -format "%[hex:p{$1,$2}]" info:)" = "$3" ]; }

# run INPUT...: starts the trial, checks the screen, ends it with xdotool INPUT
run() {
    wine "$trial" >"$work/log" 2>&1 &
    local pid=$!
    check "the window shows" said "changed"
    import -display "$DISPLAY" -window root "$work/shot.png"
    check "red outside the rectangle" pixel_is 99 100 FF0000
    check "red below the rectangle" pixel_is 100 200 FF0000
    check "red at the far corner" pixel_is 1279 719 FF0000
    check "navy at the rectangle's first pixel" pixel_is 100 100 000080
    check "navy at its last pixel" pixel_is 299 199 000080
    xdotool "$@"
    local status=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill "$pid"; status=124; fi
    wait "$pid" || status=$?
    check "$* ends it with status 0 (got $status)" [ "$status" = 0 ]
}

run key a
check "the key reached it as A" said_now "key 65"
run mousemove 640 360 click 1
check "the click reached it where it was" said_now "click 640 360"
echo "backend-screen: $failures failed checks"
exit $((failures > 0))
