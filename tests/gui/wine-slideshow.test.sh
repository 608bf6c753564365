#!/usr/bin/env bash
# The Windows saver under Wine: /s shows a PNG (read by the system's decoder) centred on the
# background, then a bitmap after the interval; a key ends it with status 0 and its private
# folder under %TEMP% gone; a second copy started meanwhile ends at once.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine-lib.sh"

convert -size 400x300 xc:'#ff0000' "$WORK/red.png"
picture green 801x601 '#00ff00'
sound tone
winpack show.scr --picture red.png --picture green.bmp --sound tone.wav --set Background=clBlue \
    --set Interval=2000 --set lRandomStyle=False --set EffectCommaList=1
frame red '#0000ff' 400x300+312+234 '#ff0000'
# An odd margin rounds down on the left and top.
frame green '#0000ff' 801x601+111+83 '#00ff00'

winstart show.scr /s
check "the PNG shows centred on the background" shows_by red $((started + 15000))
first=$pid
check "its music went into a private folder under %TEMP%" eval '[ "$(private_folders)" = 1 ]'
winstart show.scr /s
check "a second copy ends at once with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 5000))
check "the first goes on" running "$first"
check "the bitmap follows after the interval" shows_by green $((seen + 6000))
xdotool key space
check "a key ends the show with status 0" ends_with_zero_by "$first" $(($(now_ms) + 6000))
check "its private folder is gone" eval '[ "$(private_folders)" = 0 ]'
check "nothing went to stderr" eval '[ ! -s "$WORK/stderr.txt" ]'
finish
