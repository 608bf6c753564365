#!/usr/bin/env bash
# A picture whose graphic class has no reader is no failure: it takes its turn as the bare
# background, with nothing on stderr, and the show goes on, wraps and ends on a key.
source "$(dirname "$0")/lib.sh"

three_pictures unknown
damage_picture unknown 2 class

start unknown /s
check "the first picture shows" shows_by red $((started + 10000))
check "the picture without a reader shows as the background" shows_by blue $(($(now_ms) + 6000))
check "the third follows" shows_by yellow $(($(now_ms) + 6000))
check "the first comes again" shows_by red $(($(now_ms) + 6000))
xdotool key space
check "a key press ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "nothing on stderr" eval '[ ! -s "$WORK/stderr.txt" ]'
finish
