#!/usr/bin/env bash
# The show: the first picture coming in within 2 s of the start (its transition alone takes
# over a second), then the next ones in turn, each placed as worked out by hand for a
# 1024x768 screen; the pointer hidden on the bottom-right pixel; no GL loaded; a key press
# ends it with status 0 and takes the extracted files along.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'      # fits: own size, centred
picture green 800x600 '#00ff00'    # fits too, although 4:3 like the screen
picture yellow 1600x900 '#ffff00'  # wider than the screen: fitted to 1024x576
sound tune
echo "not really flash" >"$WORK/clip.swf"
pack show --picture red.bmp --picture green.bmp --picture yellow.bmp --sound tune.wav \
    --flash clip.swf --set Background=clBlue --set Interval=2000 --set lRandomStyle=False \
    --set EffectCommaList=1
frame black '#000000'
frame blue '#0000ff'
frame red '#0000ff' 400x300+312+234 '#ff0000'
frame green '#0000ff' 800x600+112+84 '#00ff00'
frame yellow '#0000ff' 1024x576+0+96 '#ffff00'

start show /s
# A show that waited for the interval first would still be bare at 2 s.
check "the first picture comes in within 2 s" moving_by $((started + 2000)) black blue
check "the first picture shows whole within 3 s" shows_by red $((started + 3000))
[ -z "$seen" ] || echo "  seen whole $((seen - started)) ms after the start"
check "the sound and flash items are extracted" eval 'extracted tune.wav && extracted clip.swf'
check "the pointer is parked on the bottom-right pixel" \
    eval '[ "$(xdotool getmouselocation | cut -d" " -f1-2)" = "x:1023 y:767" ]'
check "the pointer is hidden" eval '[ "$("$XHELPER" pointer)" = hidden ]'
check "the second picture follows" shows_by green $(($(now_ms) + 6000))
check "the third picture, fitted, follows" shows_by yellow $(($(now_ms) + 6000))
check "the first picture comes again" shows_by red $(($(now_ms) + 6000))
# On X11 frames go through the window surface: no GL (some 70 MB with llvmpipe) is loaded.
check "it draws without loading GL" eval '! grep -qE "/lib(GL|GLX|EGL|LLVM)[^/]*\.so" "/proc/$pid/maps"'

xdotool key space
check "a key press ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "the extracted files are gone" empty_dir "$WORK/tmp"
finish
