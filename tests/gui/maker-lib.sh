# shellcheck shell=bash
# Sourced after lib.sh by the maker's gui tests: where its controls are (client coordinates
# of the window's fixed layout), and how to find and drive it.

CAPTION_FIELD=(760 117)
FIRST_STYLE=(620 54) # the check box of the style list's first line
STYLE_LINE=16        # the height of a line of the style list
PANE_MIDDLE=(785 211)

# maker DIR ARGS...: starts tolvex-maker in DIR, where its file choosers open; sets $pid and,
# once its window shows, $maker.
maker() {
    local dir=$1
    shift
    cd "$dir" || return 1
    TMPDIR=$WORK/tmp XDG_DATA_HOME=$WORK/data HOME=$WORK/home "$BIN/tolvex-maker" "$@" \
        2>>"$WORK/stderr.txt" &
    pid=$!
    cd - >/dev/null || return 1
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
# take TITLE: takes what the file chooser of that title offers at first (the folder the maker
# runs in, or a file name there); FLTK's chooser completes names as they are typed, which
# makes typed paths unreliable to drive.
take() {
    dialog "$1" || return 1
    xdotool mousemove --window "$chooser" 20 20 key Return
    sleep 0.5
}
# click X Y: in the maker's window; keys then go to it.
click() {
    xdotool mousemove --window "$maker" "$1" "$2" click 1
    sleep 0.3
}
keys() {
    xdotool mousemove --window "$maker" 300 300
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.2
    done
}
