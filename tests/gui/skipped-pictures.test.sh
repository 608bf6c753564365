#!/usr/bin/env bash
# A damaged picture does not stop the show: it is passed over at once (no empty or black
# frame in its place) and named once on stderr; the show wraps and ends on a key.
source "$(dirname "$0")/lib.sh"

three_pictures damaged
damage_picture damaged 2 payload

start damaged /s
check "the first picture shows" shows_by red $((started + 10000))
check "the third follows the first, with no empty frame between" \
    shows_without yellow $(($(now_ms) + 6000)) 000000 0000FF
# Red expands from the left over yellow: half-way its frame's blue margin passes the centre,
# so only black would be wrong here.
check "the first comes again" shows_without red $(($(now_ms) + 6000)) 000000
check "and the third after it" shows_without yellow $(($(now_ms) + 6000)) 000000 0000FF
xdotool key space
check "a key press ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "the damaged picture is named once on stderr" eval \
    '[ "$(grep -c . "$WORK/stderr.txt")" = 1 ] &&
     grep -q "^tolvex: .*/damaged: picture 2 of 3 skipped: Error reading TImage.Picture.Data: Bitmap image is not valid" "$WORK/stderr.txt"'
finish
