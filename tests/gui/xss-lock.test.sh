#!/usr/bin/env bash
# The saver started by xss-lock when the X server's screen saver comes on: `xset s activate`
# starts it, a second copy stays out, and a key press ends it.
source "$(dirname "$0")/lib.sh"
command -v xss-lock >/dev/null || skip "xss-lock is not installed"
command -v xset >/dev/null || skip "xset is not installed"

picture red 400x300 '#ff0000'
pack saver --picture red.bmp --set Background=clBlue --set Interval=60000 \
    --set lRandomStyle=False --set EffectCommaList=0
frame red '#0000ff' 400x300+312+234 '#ff0000'

# Without a login manager on the system bus xss-lock still starts its locker, then gives up
# on telling the session about it; the saver it started lives on regardless.
TMPDIR=$WORK/tmp XDG_RUNTIME_DIR=$WORK/run SDL_AUDIODRIVER=dummy \
    xss-lock -- "$WORK/saver" /s 2>>"$WORK/stderr.txt" &
pids+=($!)
sleep 0.5
saver_pid() { pgrep -f "^$WORK/saver /s" | head -n1; }
xset s activate
check "xset s activate starts the saver" shows_by red $(($(now_ms) + 4000))
first=$(saver_pid)
start saver /s
check "a second copy ends at once" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "the first goes on" running "$first"
xdotool key space
gone() { ! running "$first"; }
check "a key press ends it" true_by $(($(now_ms) + 3000)) gone
check "nothing of it stays in the temporary folder" empty_dir "$WORK/tmp"
finish
