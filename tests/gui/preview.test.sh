#!/usr/bin/env bash
# The preview: the first picture stretched into a window of another program, until that
# window is unmapped or destroyed.
source "$(dirname "$0")/lib.sh"

# Four quadrants, so that a picture drawn at its own size or cut instead of stretched shows.
convert -size 200x150 xc:'#ff0000' xc:'#0000ff' +append \
    \( -size 200x150 xc:'#00ff00' xc:'#ffff00' +append \) -append \
    -type TrueColor "BMP3:$WORK/quadrants.bmp"
picture white 400x300 '#ffffff'
pack show --picture quadrants.bmp --picture white.bmp

# A 200x150 window at (100,100): the picture is stretched to 201x151, so the quadrants meet
# between the window's columns 99 and 101 and its rows 74 and 76.
quadrants_drawn() {
    shot host &&
        area_is host 100x75+100+100 FF0000 && area_is host 99x75+201+100 0000FF &&
        area_is host 100x74+100+176 00FF00 && area_is host 99x74+201+176 FFFF00
}
for ending in unmap destroy; do
    host_open 200 150 100 100
    start show /p "$host_id"
    deadline=$(($(now_ms) + 5000))
    until quadrants_drawn 2>/dev/null || [ "$(now_ms)" -ge "$deadline" ]; do sleep 0.1; done
    check "the picture is stretched into the host window ($ending)" quadrants_drawn
    check "the preview waits while the window shows ($ending)" running "$pid"
    host_do "$ending"
    check "the preview ends with status 0 when the window goes ($ending)" \
        ends_with_zero_by "$pid" $(($(now_ms) + 2000))
    host_close
done
finish
