#!/usr/bin/env bash
# The compositor going away under a running show ends the saver within 2 s, with a word on
# stderr, a status that is not 0 and its extracted files gone.
source "$(dirname "$0")/sway-lib.sh"

picture red 400x300 '#ff0000'
sound tune
pack saver --picture red.bmp --sound tune.wav --set Background=clBlue --set Interval=60000 \
    --set lRandomStyle=False --set EffectCommaList=0
publish saver
frame red '#0000ff' 400x300+760+390 '#ff0000'
sway_start

saver saver /s
check "the picture shows" up_by red $((started + 5000))
check "its music is extracted" eval 'compgen -G "$PUBLIC/home/tmp/tolvex-*/tune.wav" >/dev/null'
kill -KILL "$sway_pid"
check "it ends within 2 s" ends_by "$pid" $(($(now_ms) + 2000))
check "with a status that is not 0" test "${status:-0}" -ne 0
check "saying the compositor has gone" grep -q "compositor has gone" "$WORK/stderr.txt"
check "its extracted files are gone" tmp_empty
finish
