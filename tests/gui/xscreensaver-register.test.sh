#!/usr/bin/env bash
# register as a person first runs it: no ~/.xscreensaver yet, and the saver in a folder whose
# name holds a space, quotes, a "$" and a backslash. The daemon keeps its own programs and
# runs the saver, by the number register printed, from the right path: its first picture
# shows in the daemon's window.
source "$(dirname "$0")/lib.sh"
command -v xscreensaver >/dev/null || skip "xscreensaver is not installed"
public_folder

picture red 400x300 '#ff0000'
pack saver --picture red.bmp --set Background=clBlue --set Interval=60000 \
    --set lRandomStyle=False --set EffectCommaList=0
folder="$PUBLIC/My Sav'ers \$x \\b \"q\""
saver="$folder/beach saver"
mkdir -p "$folder"
cp "$WORK/saver" "$saver"
chmod 755 "$folder" "$saver"
frame red '#0000ff' 400x300+312+234 '#ff0000'

told=$(HOME=$PUBLIC/home "$BIN/tolvex-pack" register "$saver") || fail "tolvex-pack register"
place=$(sed -n 's/.*-select \([0-9]*\)`.*/\1/p' <<<"$told")
check "register tells the saver's place in the list" test -n "$place"
check "the daemon's own programs stay listed" grep -q 'maze.*--root' "$PUBLIC/home/.xscreensaver"
chown nobody "$PUBLIC/home/.xscreensaver"

start_daemon
as_daemon_user xscreensaver-command -select "$place" >/dev/null
selected=$(now_ms)
check "the first picture shows within 10 s of -select $place" shows_by red $((selected + 10000))
runs_saver() {
    local p
    for p in $(pgrep -u nobody); do
        [ "$(readlink "/proc/$p/exe")" = "$saver" ] && return 0
    done
    return 1
}
check "the saver runs from its own path" runs_saver
as_daemon_user xscreensaver-command -deactivate >/dev/null
finish
