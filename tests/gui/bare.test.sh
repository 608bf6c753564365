#!/usr/bin/env bash
# The program without a slideshow behind it, started as a saver: it ends by itself with a
# non-zero status and one line on stderr naming the file and the cause, as the daemons log.
source "$(dirname "$0")/lib.sh"

cp "$BIN/tolvex" "$WORK/bare"
start bare /s
check "it ends by itself with status 1" eval 'ends_by "$pid" $(($(now_ms) + 10000)) && [ "$status" -eq 1 ]'
check "it says why in one line" \
    eval '[ "$(cat "$WORK/stderr.txt")" = "tolvex: $WORK/bare: holds no slideshow (no content trailer at its end)" ]'
check "it leaves nothing in the temporary folder" empty_dir "$WORK/tmp"
check "its lock file is gone" empty_dir "$WORK/run"
finish
