#!/usr/bin/env bash
# The Windows saver's preview under Wine: a host program makes a window and starts the saver
# with "/p <its handle>"; the saver makes a child window of the host's client size in it and
# ends once the host is gone. (Wine shows no child window's drawing of another process, so the
# window is checked, not its pixels.)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine-lib.sh"
HOST=$WINBUILD/tests/windows/preview_host.exe
[ -f "$HOST" ] || skip "no preview host in $WINBUILD"

picture red 400x300 '#ff0000'
winpack show.scr --picture red.bmp
wine "$HOST" "$WORK/show.scr" 2>>"$WORK/stderr.txt" | tr -d '\r' >"$WORK/host.txt"
cat "$WORK/host.txt"
said() { grep -qx "$1" "$WORK/host.txt"; }
check "the host's client area is 152x112" said "host 152x112"
check "the saver made a child window of that size in it" said "child 152x112 of the saver"
check "and stays while the host is shown" said "saver running"
ended=$(sed -n 's/^ended \([0-9]*\) ms after the host, status \([0-9]*\)$/\1 \2/p' "$WORK/host.txt")
check "it ends with status 0 within 3 s of the host's end" \
    eval '[ -n "$ended" ] && [ "${ended% *}" -lt 3000 ] && [ "${ended#* }" = 0 ]'
check "nothing went to stderr" eval '[ ! -s "$WORK/stderr.txt" ]'
finish
