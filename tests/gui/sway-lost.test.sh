#!/usr/bin/env bash
# The compositor going away under a running show ends the saver within 2 s, with a word on
# stderr, a status that is not 0 and its extracted files gone.
source "$(dirname "$0")/sway-lib.sh"

sound tune
red_show --sound tune.wav
publish saver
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
