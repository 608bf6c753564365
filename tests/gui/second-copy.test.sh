#!/usr/bin/env bash
# One saver of a file name at a time: a second copy started while the first runs ends at once
# with status 0; a copy under another name is another saver and runs.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
pack show --picture red.bmp --set Background=clBlue --set Interval=0
frame red '#0000ff' 400x300+312+234 '#ff0000'

start show /s
first=$pid
check "the first copy shows its picture" shows_by red $((started + 5000))
start show /s
check "a second copy ends within 1 s with status 0" ends_with_zero_by "$pid" $((started + 1000))
check "the first copy goes on" running "$first"
check "the first copy's picture stays" shows_by red $(($(now_ms) + 1000))

cp "$WORK/show" "$WORK/other"
start other /s
sleep 1.5
check "a copy under another name runs" running "$pid"
stop "$pid"
stop "$first"
finish
