#!/usr/bin/env bash
# A picture that cannot be shown does not stop the show: a damaged one is passed over at once
# (no empty or black frame in its place) and named once on stderr; one whose graphic class
# has no reader takes its turn as the bare background. Both shows wrap and end on a key.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
picture green 800x600 '#00ff00'
picture yellow 1600x900 '#ffff00'
show=(--picture red.bmp --picture green.bmp --picture yellow.bmp --set Background=clBlue
    --set Interval=1000 --set lRandomStyle=False --set EffectCommaList=1)
pack damaged "${show[@]}"
damage_picture damaged 2 payload
pack unknown "${show[@]}"
damage_picture unknown 2 class
frame black '#000000'
frame blue '#0000ff'
frame red '#0000ff' 400x300+312+234 '#ff0000'
frame yellow '#0000ff' 1024x576+0+96 '#ffff00'

start damaged /s
check "the first picture shows" shows_by red $((started + 4000))
check "the third follows the first, with no empty frame between" \
    shows_without yellow $(($(now_ms) + 6000)) black blue
check "the first comes again" shows_without red $(($(now_ms) + 6000)) black blue
check "and the third after it" shows_without yellow $(($(now_ms) + 6000)) black blue
xdotool key space
check "a key press ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "the damaged picture is named once on stderr" eval \
    '[ "$(grep -c . "$WORK/stderr.txt")" = 1 ] &&
     grep -q "^tolvex: .*/damaged: picture 2 of 3 skipped: Bitmap image is not valid" "$WORK/stderr.txt"'

: >"$WORK/stderr.txt"
start unknown /s
check "the first picture shows" shows_by red $((started + 4000))
check "the picture without a reader shows as the background" shows_by blue $(($(now_ms) + 6000))
check "the third follows" shows_by yellow $(($(now_ms) + 6000))
check "the first comes again" shows_by red $(($(now_ms) + 6000))
xdotool key space
check "a key press ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "nothing on stderr" eval '[ ! -s "$WORK/stderr.txt" ]'
finish
