#!/usr/bin/env bash
# Signals in the middle of a transition: TERM, INT and HUP end the saver, USR1 asks the show
# to end as a key press would; each time with status 0 and the extracted files removed.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
picture green 800x600 '#00ff00'
sound tune
echo "not really flash" >"$WORK/clip.swf"
pack show --picture red.bmp --picture green.bmp --sound tune.wav --flash clip.swf \
    --set Background=clBlue --set Interval=300 --set lRandomStyle=False --set EffectCommaList=1
frame black '#000000'
frame blue '#0000ff'
frame red '#0000ff' 400x300+312+234 '#ff0000'
frame green '#0000ff' 800x600+112+84 '#00ff00'

for signal in TERM INT HUP USR1; do
    start show /s
    if moving_by $((started + 6000)) black blue red green; then
        check "the items are extracted (SIG$signal)" eval 'extracted tune.wav && extracted clip.swf'
        kill -s "$signal" "$pid"
        check "SIG$signal during a transition ends it with status 0" \
            ends_with_zero_by "$pid" $(($(now_ms) + 2000))
        check "the extracted files are removed (SIG$signal)" empty_dir "$WORK/tmp"
    else
        fail "no transition seen to send SIG$signal into"
        stop "$pid"
    fi
done
finish
