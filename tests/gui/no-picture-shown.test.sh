#!/usr/bin/env bash
# A show none of whose pictures can be shown: the background with the caption and the logo
# stands, each picture is named once on stderr however often it is tried again, and a key
# still ends it with status 0.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
picture green 800x600 '#00ff00'
picture logo 40x20 '#ff00ff'
pack none --picture red.bmp --picture green.bmp --logo logo.bmp --set Background=clBlue \
    --set Interval=500 --set LogoLayout=4 --set Text="Nothing to show" \
    --set TextFont.Color=clWhite --set TextFont.Size=20
damage_picture none 1 payload
damage_picture none 2 payload

start none /s
stands() { shot now && area_is now 1024x700+0+0 0000FF && area_is now 40x20+984+748 FF00FF; }
check "the background and the logo stand within 10 s" true_by $((started + 10000)) stands
check "so does the caption, at the bottom" \
    eval 'shot now && ! area_is now 400x40+312+728 0000FF 2>/dev/null'
sleep 2
check "they still stand after several tries" stands
check "the saver still runs" running "$pid"
xdotool key space
check "a key press ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "each picture is named once on stderr" eval \
    '[ "$(grep -c . "$WORK/stderr.txt")" = 2 ] &&
     grep -q "picture 1 of 2 skipped" "$WORK/stderr.txt" &&
     grep -q "picture 2 of 2 skipped" "$WORK/stderr.txt"'
finish
