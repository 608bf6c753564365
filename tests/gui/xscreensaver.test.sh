#!/usr/bin/env bash
# The saver under the real XScreenSaver daemon: activated, it draws its first picture into
# the daemon's window; deactivated, it ends and its extracted files are gone. The daemon
# starts no display program as root, so it runs as the user nobody with a home of its own.
source "$(dirname "$0")/lib.sh"
command -v xscreensaver >/dev/null || skip "xscreensaver is not installed"
public_folder

picture red 400x300 '#ff0000'
sound tune
pack saver --picture red.bmp --sound tune.wav --set Background=clBlue --set Interval=60000 \
    --set lRandomStyle=False --set EffectCommaList=0
cp "$WORK/saver" "$PUBLIC/saver"
chmod 755 "$PUBLIC/saver"
frame red '#0000ff' 400x300+312+234 '#ff0000'

# A list of its own, empty, so that the saver is its first program (selected: 0).
cat >"$PUBLIC/home/.xscreensaver" <<END
timeout:	0:30:00
lock:		False
splash:		False
fade:		False
unfade:		False
mode:		one
selected:	0
programs:
END
HOME=$PUBLIC/home "$BIN/tolvex-pack" register "$PUBLIC/saver" >/dev/null ||
    fail "tolvex-pack register"
chown nobody "$PUBLIC/home/.xscreensaver"

start_daemon

saver_pid() { pgrep -u nobody -f "^$PUBLIC/saver" | head -n1; }
as_daemon_user xscreensaver-command -activate >/dev/null
activated=$(now_ms)
check "the first picture shows within 3 s of -activate" shows_by red $((activated + 3000))
pid=$(saver_pid)
check "the saver runs" test -n "$pid"
# The daemon marks its own window with the pid of the program drawing in it.
own_windows() {
    local w
    for w in $(xdotool search --pid "$pid"); do
        [ "$(xdotool getwindowname "$w")" = XScreenSaver ] || echo "$w"
    done
}
check "in the daemon's window, with none of its own" eval '[ -z "$(own_windows)" ]'
check "its music is extracted" eval 'compgen -G "$PUBLIC/home/tmp/tolvex-*/tune.wav" >/dev/null'

as_daemon_user xscreensaver-command -deactivate >/dev/null
gone() { [ -z "$(saver_pid)" ]; }
check "-deactivate ends it" true_by $(($(now_ms) + 3000)) gone
check "its extracted files are gone" empty_dir "$PUBLIC/home/tmp"
finish
