#!/usr/bin/env bash
# The saver on a Wayland desktop with two outputs: the first picture centred on the first
# within 3 s, the second output black, the pointer hidden over the show, and a key ending it
# with status 0 and its extracted files gone.
source "$(dirname "$0")/sway-lib.sh"

picture red 400x300 '#ff0000'
sound tune
pack saver --picture red.bmp --sound tune.wav --set Background=clBlue --set Interval=60000 \
    --set lRandomStyle=False --set EffectCommaList=0
publish saver
sway_start
as_user swaymsg create_output >/dev/null
as_user swaymsg output HEADLESS-2 resolution $SCREEN position 1920 0 >/dev/null
SCREEN=3840x1080 frame shown '#000000' 1920x1080+0+0 '#0000ff' 400x300+760+390 '#ff0000'

# The compositor draws a pointer where it stands, so that its absence over the show means
# the saver hid it.
cursor set 300 200
cursor_shot desktop
check "the desktop shows a pointer" eval '! area_is desktop 64x64+290+190 "$(convert "$WORK/desktop.png" -format "%[hex:p{0,0}]" info:)" 2>/dev/null'

saver saver /s
check "the first picture is centred on the first output within 3 s, the second black" \
    shows_by shown $((started + 3000))
cursor_shot hidden
check "no pointer over the show" test "$(differing hidden shown)" = 0
check "its music is extracted" eval 'compgen -G "$PUBLIC/home/tmp/tolvex-*/tune.wav" >/dev/null'

as_user wtype -k space
check "a key ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "its extracted files are gone" tmp_empty
check "it said nothing" test ! -s "$WORK/stderr.txt"
finish
