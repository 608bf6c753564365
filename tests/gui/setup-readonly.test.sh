#!/usr/bin/env bash
# The dialog beside a CONTROL.INI it may not write: OK reports "Unable to write to" the file
# in an error box and the dialog stays open. Root writes anywhere, so the saver runs as an
# unprivileged user, with a copy of the X server's cookie it can read.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/setup-lib.sh"

public_folder
# $PUBLIC is the test's own: nobody may read it but not write in it.
"${AS_NOBODY[@]}" touch "$PUBLIC/probe" 2>/dev/null && skip "nobody can write to $PUBLIC"

picture red 64x48 '#ff0000'
pack saver --picture red.bmp --set Title=Readonly
cp "$WORK/saver" "$PUBLIC/saver"
chmod 755 "$PUBLIC/saver"

HOME=$PUBLIC/home XAUTHORITY=$COOKIE TMPDIR=$PUBLIC/home/tmp "${AS_NOBODY[@]}" \
    env -u XDG_RUNTIME_DIR "$PUBLIC/saver" /c 2>>"$WORK/stderr.txt" &
pid=$!
pids+=("$pid")
started=$(now_ms)
dialog_by Readonly $((started + 10000)) || skip "the dialog did not open for the user nobody: $(cat "$WORK/stderr.txt")"
click_in "$dialog" "${MUTE_BOX[@]}"
click_in "$dialog" "${OK_BUTTON[@]}"

message="Unable to write to $PUBLIC/CONTROL.INI."
reported() { grep -qxF "$message" "$WORK/stderr.txt"; }
no_box() { ! window_named Tolvex; }
check "OK reports '$message'" true_by $(($(now_ms) + 3000)) reported
check "in an error box" true_by $(($(now_ms) + 3000)) window_named Tolvex
box=$(xdotool search --onlyvisible --name '^Tolvex$' | head -n1)
[ -n "$box" ] && keys_to "$box" Return
check "the error box closes on Enter" true_by $(($(now_ms) + 3000)) no_box
check "the program goes on" running "$pid"
check "with the dialog open" dialog_by Readonly $(($(now_ms) + 1000))
check "and no CONTROL.INI" eval '[ ! -e "$PUBLIC/CONTROL.INI" ]'
keys_to "$dialog" Escape
check "Escape then ends it" ends_with_zero_by "$pid" $(($(now_ms) + 3000))
finish
