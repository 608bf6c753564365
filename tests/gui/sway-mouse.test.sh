#!/usr/bin/env bash
# Pointer movement on Wayland, where no client may ask where the pointer is: the window's
# own reports count, the first only sets the reference, and a move ends the show when it
# reaches 3 pixels on both axes from there.
source "$(dirname "$0")/sway-lib.sh"

red_show --set Interval=0
publish saver
sway_start
cursor set 500 500

saver saver /s
check "the picture shows" up_by red $((started + 5000))
# Whether the pointer's entering the window was reported or the first move is, the
# reference is (500,500) or (500,510): neither of these reaches 3 pixels on the x axis.
for move in "0 10" "2 2"; do
    cursor move $move
    sleep 0.5
    check "a move by ($move) does not end it" running "$pid"
done
cursor move 1 1
check "a move 3 pixels away on both axes ends it with status 0" \
    ends_with_zero_by "$pid" $(($(now_ms) + 2000))
finish
