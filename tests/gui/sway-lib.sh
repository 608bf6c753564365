# shellcheck shell=bash
# Sourced by the sway-* gui tests: a headless sway (software rendering, no X server, no input
# devices) run as the user nobody, since sway refuses root, with an output of $SCREEN; the
# saver and every client run as nobody too, in that session and with nothing of the X
# display. Screenshots come from grim, keys from wtype, pointer moves from swaymsg.
SCREEN=1920x1080
source "$(dirname "$0")/lib.sh"
for program in sway grim wtype swaymsg; do
    command -v "$program" >/dev/null || skip "$program is not installed"
done
public_folder
RUN=$PUBLIC/home/run
mkdir -p "$RUN"
chown nobody "$RUN"
chmod 700 "$RUN"

# "${AS_USER[@]}" COMMAND...: runs it as nobody in the session's environment and nothing
# else; in the background its pid is the command's own.
AS_USER=("${AS_NOBODY[@]}" env -i PATH="$PATH" HOME="$PUBLIC/home" XDG_RUNTIME_DIR="$RUN"
    WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$RUN/sway.sock" TMPDIR="$PUBLIC/home/tmp"
    SDL_AUDIODRIVER=dummy)
as_user() { "${AS_USER[@]}" "$@"; }

# sway_start: the compositor with one output of $SCREEN; sets $sway_pid.
sway_start() {
    cat >"$PUBLIC/home/sway.conf" <<END
output HEADLESS-1 resolution $SCREEN position 0 0
xwayland disable
END
    "${AS_USER[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$PUBLIC/home/sway.conf" >>"$WORK/sway.txt" 2>&1 &
    sway_pid=$!
    pids+=("$sway_pid")
    # sway takes SWAYSOCK as the place for its own socket.
    local deadline=$(($(now_ms) + 10000))
    until [ -S "$RUN/wayland-1" ] && [ -S "$RUN/sway.sock" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || skip "sway does not start: $(tail -n 5 "$WORK/sway.txt")"
        sleep 0.05
    done
    true_by $(($(now_ms) + 5000)) as_user swaymsg -t get_outputs >/dev/null ||
        skip "sway does not answer"
    # A headless compositor has no pointer until a client lends it one; it stays while the
    # test runs.
    cp "${GUI_WLPOINTER:?run by ctest, which sets GUI_WLPOINTER}" "$PUBLIC/wlpointer"
    coproc POINTER { "${AS_USER[@]}" "$PUBLIC/wlpointer" 2>>"$WORK/sway.txt"; }
    pids+=("$POINTER_PID")
    local ready=
    read -r -t 5 ready <&"${POINTER[0]}"
    [ "$ready" = ready ] || skip "no pointer for sway: $(tail -n 2 "$WORK/sway.txt")"
}

# saver FILE ARGS...: runs $PUBLIC/FILE in the session in the background; sets $pid and
# $started.
saver() {
    local file=$1
    shift
    "${AS_USER[@]}" "$PUBLIC/$file" "$@" 2>>"$WORK/stderr.txt" &
    pid=$!
    pids+=("$pid")
    started=$(now_ms)
}
# red_show ARGS...: the saver file $WORK/saver of a red 400x300 picture on blue that stands
# (no transition), ARGS added to its build, and the frame `red` it makes on $SCREEN.
red_show() {
    picture red 400x300 '#ff0000'
    pack saver --picture red.bmp --set Background=clBlue --set Interval=60000 \
        --set lRandomStyle=False --set EffectCommaList=0 "$@"
    frame red '#0000ff' 400x300+760+390 '#ff0000'
}
# publish NAME: the saver file $WORK/NAME, where nobody can run it.
publish() {
    cp "$WORK/$1" "$PUBLIC/$1"
    chmod 755 "$PUBLIC/$1"
}
# The pointer is in every screenshot, as the compositor draws it into the output; $OUTPUT
# names one output to take alone.
shot() { as_user grim ${OUTPUT:+-o "$OUTPUT"} - >"$WORK/$1.png"; }
cursor() { as_user swaymsg seat - cursor "$@" >/dev/null; }
tmp_empty() { empty_dir "$PUBLIC/home/tmp"; }
# press_key [NAME]: a key from a keyboard that joins the seat for it; the pause lets the
# client take the new keyboard before the key comes.
press_key() { as_user wtype -s 300 -k "${1:-space}"; }
# colour_by X Y RRGGBB DEADLINE: true when the pixel at (X,Y) of the layout has that colour
# by DEADLINE; a shot of one pixel is quick enough to time the saver by.
colour_by() {
    local found
    while :; do
        found=$(as_user grim -g "$1,$2 1x1" - | convert - -format '%[hex:p{0,0}]' info:)
        found=${found,,}
        [ "${found:0:6}" = "${3,,}" ] && seen=$(now_ms) && return 0
        [ "$(now_ms)" -lt "$4" ] || {
            echo "  ($1,$2) is $found" >&2
            return 1
        }
        sleep 0.02
    done
}
# up_by FRAME DEADLINE: true when the centre of the layout turns red by DEADLINE and the
# screen then equals the frame (a whole screenshot takes too long to time the saver by).
up_by() { colour_by 960 540 ff0000 "$2" && shows_by "$1" $(($(now_ms) + 10000)); }
