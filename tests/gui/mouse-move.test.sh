#!/usr/bin/env bash
# Mouse movement ends the show only when it reaches 3 pixels on both axes at once from the
# first position reported, and only when the settings allow it.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
frame red '#0000ff' 400x300+312+234 '#ff0000'

pack show --picture red.bmp --set Background=clBlue --set Interval=0
start show /s
check "the picture shows" shows_by red $((started + 5000))
# The pointer starts parked at (1023,767). Whether or not parking it was reported, the first
# reference has x 1023, so these moves stay under the threshold on the x axis.
for position in "1023 200" "1023 600" "1021 598"; do
    xdotool mousemove $position
    sleep 0.5
    check "a move to ($position) does not end it" running "$pid"
done
xdotool mousemove 1020 597
check "a move 3 pixels away on both axes ends it with status 0" \
    ends_with_zero_by "$pid" $(($(now_ms) + 2000))

pack show --picture red.bmp --set Background=clBlue --set Interval=0 --set lExitMouseMove=False
start show /s
check "the picture shows (lExitMouseMove=False)" shows_by red $((started + 5000))
xdotool mousemove 100 100 sleep 0.3 mousemove 600 500 sleep 0.3 mousemove 200 700
sleep 1
check "moves do not end it (lExitMouseMove=False)" running "$pid"
stop "$pid"
finish
