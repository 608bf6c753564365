#!/usr/bin/env bash
# A key press and a click end the show with status 0 when the settings allow it, and only then.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
frame red '#0000ff' 400x300+312+234 '#ff0000'
cases=(
    # setting              input          ends
    "lExitKeyPress=True    key:space      yes"
    "lExitKeyPress=False   key:space      no"
    "lExitMouseClick=True  click:1        yes"
    "lExitMouseClick=False click:1        no"
)
for c in "${cases[@]}"; do
    read -r setting input ends <<<"$c"
    pack show --picture red.bmp --set Background=clBlue --set Interval=0 --set "$setting"
    start show /s
    check "the picture shows ($setting)" shows_by red $((started + 5000))
    xdotool "${input%%:*}" "${input#*:}"
    if [ "$ends" = yes ]; then
        check "$input ends it with status 0 ($setting)" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
    else
        sleep 1.5
        check "$input does not end it ($setting)" running "$pid"
        stop "$pid"
    fi
done
finish
