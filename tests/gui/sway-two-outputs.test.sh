#!/usr/bin/env bash
# The saver on a Wayland desktop with two outputs: the first picture centred on the first
# within 3 s and the second output black.
source "$(dirname "$0")/sway-lib.sh"
# Started right after the second output comes, the show once stood 1 x 1 (the size its
# window was made with) on a black first output, every time.

red_show
publish saver
sway_start
as_user swaymsg create_output >/dev/null
as_user swaymsg output HEADLESS-2 resolution $SCREEN position 1920 0 >/dev/null

saver saver /s
OUTPUT=HEADLESS-1 check "the picture is centred on the first output" \
    shows_by red $((started + 3000))
second_black() { OUTPUT=HEADLESS-2 shot second && area_is second 1920x1080+0+0 000000; }
check "the second output is black" true_by $((started + 5000)) second_black
press_key
check "a key ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
finish
