# shellcheck shell=bash
# Sourced after lib.sh by the dialog's gui tests: where its controls are, and how to find and
# drive its window.

# Client coordinates of the middle of the mute check box and of the OK button, a point on the
# web link and one on the bare background.
MUTE_BOX=(32 80)
OK_BUTTON=(253 173)
WEB_LINK=(34 133)
BACKGROUND=(200 60)

# dialog_by TITLE DEADLINE: true when a window named "Setup [TITLE]" shows by DEADLINE; its
# id is then in $dialog.
dialog_by() {
    local name="^Setup \\[$1\\]\$"
    while :; do
        dialog=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1)
        [ -z "$dialog" ] || return 0
        [ "$(now_ms)" -lt "$2" ] || return 1
        sleep 0.1
    done
}
# window_named NAME: true when a visible window of that exact name exists.
window_named() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# click_in WINDOW X Y
click_in() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}
# keys_to WINDOW KEY...: the pointer over the window, which then has the keyboard.
keys_to() {
    local window=$1
    shift
    xdotool mousemove --window "$window" 150 5
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}
# setup_mute_is FILE VALUE: the key mute of section [Setup] holds VALUE.
setup_mute_is() {
    local found
    found=$(awk -F= '/^\[/ { section = $0 } section == "[Setup]" && $1 == "mute" { print $2 }' "$1")
    [ "$found" = "$2" ] || {
        echo "  mute under [Setup] is '$found'; the file holds:" >&2
        cat "$1" >&2 2>/dev/null
        return 1
    }
}
# pointer_at WINDOW X Y: moves the pointer there and prints its shape once it has settled.
pointer_at() {
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.3
    "$XHELPER" pointer shape
}
