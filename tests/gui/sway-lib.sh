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

# as_user COMMAND...: runs it as nobody in the session's environment and nothing else.
as_user() {
    "${AS_NOBODY[@]}" env -i PATH="$PATH" HOME="$PUBLIC/home" XDG_RUNTIME_DIR="$RUN" \
        WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$RUN/sway.sock" TMPDIR="$PUBLIC/home/tmp" \
        SDL_AUDIODRIVER=dummy "$@"
}

# sway_start: the compositor with one output of $SCREEN; sets $sway_pid.
sway_start() {
    cat >"$PUBLIC/home/sway.conf" <<END
output HEADLESS-1 resolution $SCREEN position 0 0
xwayland disable
END
    as_user env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$PUBLIC/home/sway.conf" >>"$WORK/sway.txt" 2>&1 &
    sway_pid=$!
    pids+=("$sway_pid")
    # sway names its socket after its pid; a link gives it the name the clients are told.
    local deadline=$(($(now_ms) + 10000))
    until [ -S "$RUN/wayland-1" ] && compgen -G "$RUN/sway-ipc.*.sock" >/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] || skip "sway does not start: $(tail -n 5 "$WORK/sway.txt")"
        sleep 0.05
    done
    ln -sf "$(compgen -G "$RUN/sway-ipc.*.sock" | head -n1)" "$RUN/sway.sock"
    true_by $(($(now_ms) + 5000)) as_user swaymsg -t get_outputs >/dev/null ||
        skip "sway does not answer"
}

# saver FILE ARGS...: runs $PUBLIC/FILE in the session in the background; sets $pid and
# $started.
saver() {
    local file=$1
    shift
    as_user "$PUBLIC/$file" "$@" 2>>"$WORK/stderr.txt" &
    pid=$!
    pids+=("$pid")
    started=$(now_ms)
}
# publish NAME: the saver file $WORK/NAME, where nobody can run it.
publish() {
    cp "$WORK/$1" "$PUBLIC/$1"
    chmod 755 "$PUBLIC/$1"
}
shot() { as_user grim - >"$WORK/$1.png"; }
# cursor_shot NAME: a screenshot with the pointer drawn in.
cursor_shot() { as_user grim -c - >"$WORK/$1.png"; }
cursor() { as_user swaymsg seat - cursor "$@" >/dev/null; }
tmp_empty() { empty_dir "$PUBLIC/home/tmp"; }
