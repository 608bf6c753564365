#!/usr/bin/env bash
# A FIFO in the place of CONTROL.INI (nobody will ever write into it) is not waited on: the
# saver starts as if there were no mute setting and shows its first picture.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
pack show --picture red.bmp --set Background=clBlue --set lRandomStyle=False \
    --set EffectCommaList=1
mkfifo "$WORK/CONTROL.INI"
frame red '#0000ff' 400x300+312+234 '#ff0000'

start show /s
# A saver that waited on the FIFO would stay black; the time allows for a busy machine.
check "the first picture shows whole" shows_by red $((started + 20000))
check "the FIFO is left in place" eval '[ -p "$WORK/CONTROL.INI" ]'
xdotool key space
check "a key press ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
finish
