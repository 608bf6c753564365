#!/usr/bin/env bash
# The program without a slideshow behind it, started as a saver: it starts and ends quietly,
# at once or on a key press.
source "$(dirname "$0")/lib.sh"

cp "$BIN/tolvex" "$WORK/bare"
start bare /s
sleep 1
running "$pid" && xdotool key space
check "it ends with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "it writes nothing on stderr" eval '[ ! -s "$WORK/stderr.txt" ]'
check "it leaves nothing in the temporary folder" empty_dir "$WORK/tmp"
finish
