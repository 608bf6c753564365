# shellcheck shell=bash
# Sourced after lib.sh by the maker's gui tests: where its controls are (client coordinates
# of the window's fixed layout), and how to find and drive it.

CAPTION_FIELD=(760 118)
STYLES_TAB=(716 22)
PREVIEW_TAB=(900 22)
FIRST_STYLE=(616 54)
STYLE_LINE=18   # the height of a line of the style list
PREVIEW_PANE=(610 84 350 262)   # x y w h

# maker ARGS...: starts tolvex-maker; sets $pid and, once its window shows, $maker.
maker() {
    TMPDIR=$WORK/tmp XDG_DATA_HOME=$WORK/data HOME=$WORK/home "$BIN/tolvex-maker" "$@" \
        2>>"$WORK/stderr.txt" &
    pid=$!
    pids+=("$pid")
    maker=
    local deadline=$(($(now_ms) + 10000))
    while [ -z "$maker" ]; do
        maker=$(xdotool search --onlyvisible --pid "$pid" --name '^Tolvex Maker' 2>/dev/null | head -n1)
        [ "$(now_ms)" -lt "$deadline" ] || { echo "no maker window" >&2; return 1; }
        sleep 0.1
    done
    xdotool windowmove "$maker" 0 0
    sleep 0.3
}
# dialog NAME: waits for a file chooser of that title and puts its id in $chooser.
dialog() {
    local deadline=$(($(now_ms) + 5000))
    chooser=
    while [ -z "$chooser" ]; do
        chooser=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ "$(now_ms)" -lt "$deadline" ] || { echo "no dialog $1" >&2; return 1; }
        sleep 0.1
    done
    sleep 0.3
}
# choose TITLE PATH: types PATH into the file chooser's name field and takes it.
choose() {
    dialog "$1" || return 1
    xdotool key --window "$chooser" ctrl+a
    xdotool type --delay 5 "$2"
    sleep 0.2
    xdotool key Return
    sleep 0.5
}
# click X Y: in the maker's window.
click() {
    xdotool mousemove --window "$maker" "$1" "$2" click 1
    sleep 0.3
}
keys() {
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.2
    done
}
