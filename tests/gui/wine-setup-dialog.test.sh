#!/usr/bin/env bash
# The Windows saver's configuration dialog under Wine: /c shows "Setup [<title>]" in plain
# Win32 controls; its check box and OK write mute=1 under [Setup] into CONTROL.INI beside the
# saver file, and Escape closes it without writing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/setup-lib.sh"
source "$(dirname "$0")/wine-lib.sh"

picture red 64x48 '#ff0000'
winpack show.scr --picture red.bmp --set 'Title=Summer 2026' --set Web=www.example.org
ini=$WORK/CONTROL.INI
# mute_is VALUE: as setup_mute_is, the lines' CR (Windows writes CR LF) left out.
mute_is() { tr -d '\r' <"$ini" >"$WORK/control.txt" 2>/dev/null; setup_mute_is "$WORK/control.txt" "$1"; }

winstart show.scr /c
check "a window titled 'Setup [Summer 2026]' opens" dialog_by 'Summer 2026' $((started + 15000))
click_in "$dialog" "${MUTE_BOX[@]}"
click_in "$dialog" "${OK_BUTTON[@]}"
check "OK ends the program with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 6000))
check "the box clicked and OK leave mute=1 under [Setup] beside the saver" mute_is 1

winstart show.scr /c
check "the dialog opens again" dialog_by 'Summer 2026' $((started + 15000))
keys_to "$dialog" space Escape
check "Escape ends the program" ends_with_zero_by "$pid" $(($(now_ms) + 6000))
check "Escape writes nothing" mute_is 1
check "nothing went to stderr" eval '[ ! -s "$WORK/stderr.txt" ]'
finish
