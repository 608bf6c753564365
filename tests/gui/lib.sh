# shellcheck shell=bash
# Sourced by the gui tests, which run on the 1024x768 X server of xvfb-run: a folder of the
# test's own, saver files made of one-colour bitmaps, screenshots compared pixel for pixel
# with frames the test builds from rectangles it worked out by hand, and the saver started
# and awaited. A failed check is counted and the test goes on; `finish` sets the status.
set -uo pipefail
BIN=${TOLVEX_BIN_DIR:?run by ctest, which sets TOLVEX_BIN_DIR}
XHELPER=${GUI_XHELPER:?run by ctest, which sets GUI_XHELPER}
TEST=$(basename "$0" .test.sh)
# Screenshots of failed checks stay here, beside the test's working directory.
SHOTS=$PWD/gui-shots
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-gui-XXXXXX")
mkdir -p "$WORK/tmp" "$WORK/run"
chmod 700 "$WORK/run"
failures=0
pids=()
seen=

PUBLIC=

cleanup() {
    for p in "${pids[@]}"; do stop "$p"; done
    rm -rf "$WORK" ${PUBLIC:+"$PUBLIC"}
}
trap cleanup EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# check WHAT COMMAND...: counts a failure when the command fails.
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
# skip WHY: the machine cannot run this test; ctest counts it as skipped.
skip() {
    echo "SKIP: $*"
    exit 77
}
finish() {
    echo "$TEST: $failures failed checks"
    exit $((failures > 0))
}

# picture NAME WxH COLOUR: a bitmap of one colour, $WORK/NAME.bmp
picture() { convert -size "$2" "xc:$3" -type TrueColor "BMP3:$WORK/$1.bmp"; }
# sound NAME: a second of a tone, $WORK/NAME.wav
sound() { sox -q -n -r 8000 -c 1 "$WORK/$1.wav" synth 1 sine 440; }
# pack NAME ARGS...: tolvex-pack build in $WORK, the saver file $WORK/NAME
pack() {
    local name=$1
    shift
    (cd "$WORK" && "$BIN/tolvex-pack" build -o "$name" "$@") || {
        echo "cannot pack $name" >&2
        exit 1
    }
}

# three_pictures NAME: the saver file $WORK/NAME of a red, a green and a yellow picture on
# blue, 2 s apart, and the frames red, green, yellow and blue (no picture) they make.
three_pictures() {
    picture red 400x300 '#ff0000'
    picture green 800x600 '#00ff00'
    picture yellow 1600x900 '#ffff00'
    pack "$1" --picture red.bmp --picture green.bmp --picture yellow.bmp --set Background=clBlue \
        --set Interval=2000 --set lRandomStyle=False --set EffectCommaList=1
    frame red '#0000ff' 400x300+312+234 '#ff0000'
    frame green '#0000ff' 800x600+112+84 '#00ff00'
    frame yellow '#0000ff' 1024x576+0+96 '#ffff00'
    frame blue '#0000ff'
}
# damage_picture NAME N payload|class: damages the Nth picture of the saver file $WORK/NAME in
# place, its length kept: "payload" breaks its bitmap's "BM" signature, "class" renames its
# graphic class TBitmap to TBitmaq, for which there is no reader.
damage_picture() {
    local file=$WORK/$1 at start
    # The content block begins content-length bytes (the trailer's first field) before it.
    start=$(($(stat -c %s "$file") - 40 - $(tail -c 40 "$file" | head -c 20)))
    at=$(grep -obUa TBitmap "$file" | awk -F: -v s="$start" '$1 >= s { print $1 }' | sed -n "$2p")
    [ -n "$at" ] || { echo "no picture $2 in $1" >&2; exit 1; }
    case $3 in
        payload) printf XX | dd of="$file" bs=1 seek=$((at + 11)) conv=notrunc status=none ;;
        class) printf q | dd of="$file" bs=1 seek=$((at + 6)) conv=notrunc status=none ;;
    esac
}

# start FILE ARGS...: runs $WORK/FILE in the background with the test's own temporary and
# runtime folders; sets $pid and $started. The sound goes nowhere, or with AUDIO=disk into
# $WORK/audio.raw.
start() {
    local file=$1
    shift
    TMPDIR=$WORK/tmp XDG_RUNTIME_DIR=$WORK/run SDL_AUDIODRIVER=${AUDIO:-dummy} \
        SDL_DISKAUDIOFILE=$WORK/audio.raw "$WORK/$file" "$@" 2>>"$WORK/stderr.txt" &
    pid=$!
    pids+=("$pid")
    started=$(now_ms)
}
# ends_by PID DEADLINE: true when the process ended by DEADLINE (ms of now_ms); its exit
# status is then in $status.
ends_by() {
    while kill -0 "$1" 2>/dev/null; do
        [ "$(now_ms)" -lt "$2" ] || return 1
        sleep 0.05
    done
    status=0
    wait "$1" || status=$?
}
# ends_with_zero_by PID DEADLINE
ends_with_zero_by() { ends_by "$1" "$2" && [ "$status" -eq 0 ]; }
running() { kill -0 "$1" 2>/dev/null; }
# stop PID: ends a saver the test has done with.
stop() {
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
empty_dir() { [ -z "$(ls -A "$1")" ]; }
extracted() { compgen -G "$WORK/tmp/tolvex-*/$1" >/dev/null; }

# frame NAME BACKGROUND [WxH+X+Y COLOUR]...: the screen the test expects, $WORK/NAME.png:
# the background with rectangles of one colour each, $SCREEN in size.
frame() {
    local name=$1 args=(-size "${SCREEN:-1024x768}" "xc:$2")
    shift 2
    while [ $# -gt 0 ]; do
        args+=(\( -size "${1%%+*}" "xc:$2" \) -geometry "+${1#*+}" -composite)
        shift 2
    done
    convert "${args[@]}" -type TrueColor "$WORK/$name.png"
}
shot() { import -window root "$WORK/$1.png"; }
# differing A B: how many pixels of $WORK/A.png and $WORK/B.png differ.
# Pixels count as equal within SHOT_FUZZ (a percentage; none by default).
differing() {
    compare ${SHOT_FUZZ:+-fuzz "$SHOT_FUZZ"} -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 |
        cut -d' ' -f1
}
keep_shot() {
    mkdir -p "$SHOTS"
    cp "$WORK/$1.png" "$SHOTS/$TEST-$2.png"
    echo "  the screen is in $SHOTS/$TEST-$2.png" >&2
}
# shows_by FRAME DEADLINE: true when a screenshot taken by DEADLINE equals the frame; the
# time it was taken is then in $seen.
shows_by() {
    local taken n
    while :; do
        taken=$(now_ms)
        shot now
        n=$(differing now "$1")
        if [ "$n" = 0 ] && [ "$taken" -le "$2" ]; then
            seen=$taken
            return 0
        fi
        if [ "$taken" -ge "$2" ]; then
            echo "  the last screenshot differs from $1 in $n pixels" >&2
            keep_shot now "$1"
            return 1
        fi
        sleep 0.05
    done
}
# shows_without FRAME DEADLINE COLOUR...: as shows_by, and false as soon as the centre pixel
# of a screenshot before it has one of the colours (RRGGBB).
shows_without() {
    local target=$1 deadline=$2 taken centre
    shift 2
    while :; do
        taken=$(now_ms)
        shot now
        [ "$(differing now "$target")" = 0 ] && [ "$taken" -le "$deadline" ] && return 0
        centre=$(convert "$WORK/now.png" -format '%[hex:p{512,384}]' info:)
        if [[ " $* " == *" $centre "* ]]; then
            echo "  the screen's centre turned $centre" >&2
            keep_shot now "$target"
            return 1
        fi
        if [ "$taken" -ge "$deadline" ]; then
            keep_shot now "$target"
            return 1
        fi
        sleep 0.05
    done
}
# moving_by DEADLINE STILL...: true when a screenshot taken by DEADLINE equals none of the
# still frames, so that the screen is changing.
moving_by() {
    local deadline=$1 still
    shift
    while [ "$(now_ms)" -lt "$deadline" ]; do
        shot now
        for still in "$@" ''; do
            [ -n "$still" ] || return 0
            [ "$(differing now "$still")" != 0 ] || break
        done
    done
    return 1
}
# area_is NAME WxH+X+Y RRGGBB: true when that rectangle of $WORK/NAME.png is of one colour.
area_is() {
    local found
    found=$(convert "$WORK/$1.png" -crop "$2" +repage -format '%k %[hex:p{0,0}]' info:)
    [ "$found" = "1 $3" ] || {
        echo "  $2 holds: $found (colours, first colour)" >&2
        return 1
    }
}
# host_open W H X Y: a window of another program (gui_xhelper); sets $host_id.
host_open() {
    coproc HOST { "$XHELPER" host "$@"; }
    host_pid=$HOST_PID host_out=${HOST[0]} host_in=${HOST[1]}
    read -r host_id <&"$host_out"
}
# host_do unmap|destroy: returns once the server has done it.
host_do() {
    echo "$1" >&"$host_in"
    read -r _ <&"$host_out"
}
host_close() {
    eval "exec $host_in>&-"
    wait "$host_pid"
}

# Root may write anywhere and some programs refuse to run as root, so a few tests run
# programs as the user nobody: `"${AS_NOBODY[@]}" COMMAND...`.
AS_NOBODY=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# public_folder: $PUBLIC, a folder nobody can read, with $PUBLIC/home its own to write in
# and $COOKIE a copy of the X server's cookie it can read (empty when the server needs none).
public_folder() {
    "${AS_NOBODY[@]}" true 2>/dev/null || skip "cannot run a program as the user nobody"
    PUBLIC=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-gui-public-XXXXXX")
    chmod 755 "$PUBLIC"
    mkdir -p "$PUBLIC/home/tmp"
    chown -R nobody "$PUBLIC/home"
    COOKIE=
    if [ -n "${XAUTHORITY:-}" ]; then
        COOKIE=$PUBLIC/cookie
        xauth -f "$XAUTHORITY" extract - "$DISPLAY" | xauth -q -f "$COOKIE" merge - 2>/dev/null
        chown nobody "$COOKIE"
    fi
}
# true_by DEADLINE COMMAND...: true when the command succeeds before DEADLINE.
true_by() {
    local deadline=$1
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# as_daemon_user COMMAND...: runs it as XScreenSaver's user (nobody, see public_folder), in
# the daemon's environment.
as_daemon_user() {
    HOME=$PUBLIC/home XAUTHORITY=$COOKIE TMPDIR=$PUBLIC/home/tmp SDL_AUDIODRIVER=dummy \
        "${AS_NOBODY[@]}" env -u XDG_RUNTIME_DIR "$@"
}
# start_daemon: the XScreenSaver daemon with $PUBLIC/home/.xscreensaver, answering.
start_daemon() {
    as_daemon_user xscreensaver -no-splash 2>>"$WORK/stderr.txt" &
    pids+=($!)
    answers() { as_daemon_user xscreensaver-command -time >/dev/null 2>&1; }
    true_by $(($(now_ms) + 10000)) answers || skip "the daemon does not answer: $(cat "$WORK/stderr.txt")"
}
