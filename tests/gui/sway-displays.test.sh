#!/usr/bin/env bash
# Without a display the saver says in one line what it tried and ends with status 1; the
# modes that are X11 windows by nature say so under a Wayland session without XWayland.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
pack saver --picture red.bmp
# tries ENV... -- ARGS...: runs the saver with only ENV; $said is its stderr, $status its status.
tries() {
    local vars=()
    while [ "$1" != -- ]; do vars+=("$1"); shift; done
    shift
    said=$(env -i PATH="$PATH" TMPDIR="$WORK/tmp" XDG_RUNTIME_DIR="$WORK/run" "${vars[@]}" \
        timeout 10 "$WORK/saver" "$@" 2>&1 >/dev/null)
    status=$?
}
# one_line PATTERN: $said is one line matching the glob PATTERN.
one_line() { [ "$(printf "%s\n" "$said" | wc -l)" -eq 1 ] && [[ $said == $1 ]]; }

for mode in /s /p /c -root; do
    args=("$mode")
    [ "$mode" = /p ] && args+=(12345)
    tries -- "${args[@]}"
    check "$mode without any display: status 1" test "$status" -eq 1
    check "$mode without any display: one line naming what was tried ($said)" \
        one_line "tolvex: cannot open a display: *DISPLAY*"
done
tries -- /s
check "the show names both variables" \
    one_line "tolvex: cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY is set"
tries WAYLAND_DISPLAY=tolvex-none -- /s
check "a compositor that is not there: status 1 ($said)" test "$status" -eq 1
check "a compositor that is not there: one line naming the driver" \
    one_line "tolvex: cannot open a display: wayland: *"
tries WAYLAND_DISPLAY=tolvex-none SDL_VIDEODRIVER=x11 -- /s
check "SDL_VIDEODRIVER overrides the choice ($said)" one_line "tolvex: cannot open a display: x11: *"
for mode in /p /c -root; do
    args=("$mode")
    [ "$mode" = /p ] && args+=(12345)
    tries WAYLAND_DISPLAY=wayland-1 -- "${args[@]}"
    check "$mode under Wayland alone says it needs X11 ($said)" one_line "tolvex: * needs X11: *"
    check "$mode under Wayland alone: status 1" test "$status" -eq 1
done
tries -- /a
check "/a needs no display" test "$status" -eq 0 -a -z "$said"
finish
