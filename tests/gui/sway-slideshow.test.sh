#!/usr/bin/env bash
# The saver on a Wayland desktop: the first picture centred within 3 s, the pointer hidden
# over the show, and a key ending it with status 0 and its extracted files gone.
source "$(dirname "$0")/sway-lib.sh"

sound tune
red_show --sound tune.wav
publish saver
sway_start

# The compositor draws the pointer where it stands, over the picture's corner once the show
# is up: that corner is of one colour only while the saver hides it.
cursor set 762 392
OUTPUT=HEADLESS-1 shot desktop
check "the desktop shows the pointer" eval '! area_is desktop 16x16+762+392 "$(
    convert "$WORK/desktop.png" -format "%[hex:p{762,392}]" info:)" 2>/dev/null'

saver saver /s
seen=
colour_by 960 540 ff0000 $((started + 10000))
up=$((${seen:-$((started + 99999))} - started))
check "the first picture is up within 3 s (after $up ms)" test "$up" -le 3000
# Once it stands, the whole output is what was expected.
OUTPUT=HEADLESS-1 check "centred, with no pointer over it" \
    shows_by red $(($(now_ms) + 10000))
check "its music is extracted" eval 'compgen -G "$PUBLIC/home/tmp/tolvex-*/tune.wav" >/dev/null'

press_key
check "a key ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
check "its extracted files are gone" tmp_empty
check "it said nothing" test ! -s "$WORK/stderr.txt"
finish
