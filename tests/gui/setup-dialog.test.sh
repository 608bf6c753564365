#!/usr/bin/env bash
# The configuration dialog: /c on a saver file shows "Setup [<title>]", with another pointer
# over its links; the check box, OK, Escape, Space and Enter decide what lands in CONTROL.INI
# beside the saver file, and each of them that closes the dialog ends the program.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/setup-lib.sh"

picture red 64x48 '#ff0000'
pack saver --picture red.bmp --set 'Title=Summer 2026' --set Author=Ann \
    --set Web=www.example.org --set Email=ann@example.org
ini=$WORK/CONTROL.INI

start saver /c
check "a window titled 'Setup [Summer 2026]' opens" dialog_by 'Summer 2026' $((started + 10000))
plain=$(pointer_at "$dialog" "${BACKGROUND[@]}")
over=$(pointer_at "$dialog" "${WEB_LINK[@]}")
off=$(pointer_at "$dialog" "${BACKGROUND[@]}")
check "the pointer changes shape over a link" eval '[ -n "$plain" ] && [ "$over" != "$plain" ]'
# FLTK's default arrow need not be the server's bare one, so "off" is only told from "over".
check "and changes back off it" eval '[ -n "$off" ] && [ "$off" != "$over" ]'
click_in "$dialog" "${MUTE_BOX[@]}"
click_in "$dialog" "${OK_BUTTON[@]}"
check "OK ends the program with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 3000))
check "the box clicked and OK leave mute=1 under [Setup]" setup_mute_is "$ini" 1

start saver /c
check "the dialog opens again" dialog_by 'Summer 2026' $((started + 10000))
keys_to "$dialog" space Escape
check "Escape ends the program" ends_with_zero_by "$pid" $(($(now_ms) + 3000))
check "Escape writes nothing" setup_mute_is "$ini" 1

start saver -c
check "-c opens it too" dialog_by 'Summer 2026' $((started + 10000))
keys_to "$dialog" space Return
check "Enter ends the program" ends_with_zero_by "$pid" $(($(now_ms) + 3000))
check "Space unchecked the box and Enter wrote mute=0" setup_mute_is "$ini" 0

check "nothing went to stderr" eval '[ ! -s "$WORK/stderr.txt" ]'
finish
