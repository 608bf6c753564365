#!/usr/bin/env bash
# Savers that share one temporary folder, some in a PID namespace of their own with its own
# /proc (a sandbox that shares /tmp): at its start each keeps the others' live folders and
# removes a killed one's. And a temporary folder that is missing is no reason to stop.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
sound tune
pack show --picture red.bmp --sound tune.wav --set Background=clBlue --set Interval=60000
frame red '#0000ff' 400x300+312+234 '#ff0000'

# folders_in DIR: the extraction folders there, one per line.
folders_in() { compgen -G "$1/tolvex-??????" | sort; }
# new_folder DIR BEFORE: waits for a folder in DIR that is not in the list BEFORE and holds
# the extracted tune (the saver's clean-up is over by then); prints it.
new_folder() {
    local deadline=$(($(now_ms) + 5000)) f
    while [ "$(now_ms)" -lt "$deadline" ]; do
        for f in $(folders_in "$1"); do
            if [[ " $2 " != *" $f "* ]] && [ -e "$f/tune.wav" ]; then
                echo "$f"
                return 0
            fi
        done
        sleep 0.05
    done
    echo "  no new folder in $1" >&2
    return 1
}
live() { [ -e "$1/tune.wav" ]; }
gone() { [ ! -e "$1" ]; }

# TMPDIR names a missing folder: the music goes to /tmp, and goes with the saver.
before=$(folders_in /tmp)
TMPDIR=$WORK/missing SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$WORK/run "$WORK/show" /s \
    2>>"$WORK/stderr.txt" &
pid=$!
pids+=("$pid")
started=$(now_ms)
check "with TMPDIR missing the show runs" shows_by red $((started + 5000))
if fallback=$(new_folder /tmp "$before"); then
    xdotool key space
    check "a key ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 3000))
    check "its folder in /tmp goes with it" gone "$fallback"
else
    fail "with TMPDIR missing the music is not extracted to /tmp"
    stop "$pid"
fi

unshare --pid --fork --mount-proc true 2>/dev/null || {
    echo "no PID namespace can be made here: the rest is left out"
    finish
}
# start_inside FILE: as `start`, in a PID namespace of its own, ended with unshare.
start_inside() {
    TMPDIR=$WORK/tmp XDG_RUNTIME_DIR=$WORK/run SDL_AUDIODRIVER=dummy \
        unshare --pid --fork --mount-proc --kill-child "$WORK/$1" /s 2>>"$WORK/stderr.txt" &
    pid=$!
    pids+=("$pid")
}
# Each copy under a name of its own, so that none is refused as a second copy.
for name in killed inside outside inside2; do cp "$WORK/show" "$WORK/$name"; done

start killed /s
killed=$(new_folder "$WORK/tmp" "") || fail "the first saver extracts nothing"
stop "$pid"
check "a killed saver leaves its folder" live "$killed"

start_inside inside
inside=$(new_folder "$WORK/tmp" "$killed") || fail "a saver in a namespace extracts nothing"
check "the killed saver's folder goes at the next start" gone "$killed"

start outside /s
outside=$(new_folder "$WORK/tmp" "$inside") || fail "a saver outside extracts nothing"
check "a saver outside keeps the live folder of one inside" live "$inside"

start_inside inside2
new_folder "$WORK/tmp" "$inside $outside" >/dev/null || fail "a second saver inside extracts nothing"
check "a saver inside keeps the live folder of one outside" live "$outside"
check "and that of one in another namespace" live "$inside"
finish
