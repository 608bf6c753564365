#!/usr/bin/env bash
# The maker driven as a user would: a folder of pictures added, a caption typed, two styles
# ticked and the saver file saved, which then holds them; the preview pane runs the saver on
# the first picture; a save cancelled leaves no file.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/maker-lib.sh"
command -v xdotool >/dev/null || skip "xdotool is missing"
[ -x "$BIN/tolvex-maker" ] || skip "tolvex-maker was not built"

mkdir -p "$WORK/photos" "$WORK/home"
# Named so that name order (1, 2, 10) differs from the order of the characters.
convert -size 320x240 xc:red -type TrueColor "BMP3:$WORK/photos/1.bmp"
convert -size 320x240 xc:lime -type TrueColor "BMP3:$WORK/photos/2.bmp"
convert -size 320x240 xc:blue -type TrueColor "BMP3:$WORK/photos/10.bmp"
# The style list shows the styles by family, each family in number order.
mapfile -t first_two < <("$BIN/tolvex-render" --list-styles | LC_ALL=C sort -s -k3,3 | head -n2 |
    cut -d' ' -f1 | sort -n)

maker "$WORK/photos" || exit 1
keys alt+a
take "Add a folder of pictures"
click "${CAPTION_FIELD[@]}"
xdotool type --delay 5 "Lake days"
keys alt+t alt+o
click "${FIRST_STYLE[0]}" "${FIRST_STYLE[1]}"
click "${FIRST_STYLE[0]}" $((FIRST_STYLE[1] + STYLE_LINE))
keys ctrl+s
take "Save saver file"
check "the saver file is saved" true_by $(($(now_ms) + 15000)) test -x "$WORK/photos/show"
inspect=$("$BIN/tolvex-pack" inspect "$WORK/photos/show" 2>&1)
setting() { python3 -c 'import json,sys; print(json.load(sys.stdin)["Settings"][sys.argv[1]])' "$1" <<<"$inspect"; }
check "it holds the pictures in name order" [ "$(setting PicFileNamesCommaList)" = "1.bmp,2.bmp,10.bmp" ]
check "it holds the caption typed" [ "$(setting Text)" = "Lake days" ]
check "it holds the two styles ticked (${first_two[*]})" \
    [ "$(setting EffectCommaList)" = "${first_two[0]},${first_two[1]}" ]

keys alt+p alt+v
pane_red() { shot now && area_is now 40x40+$((PANE_MIDDLE[0] - 20))+$((PANE_MIDDLE[1] - 20)) FF0000; }
check "the preview pane shows the first picture" true_by $(($(now_ms) + 15000)) pane_red
pane_red || keep_shot now preview
stop "$pid"

# Large pictures that must be made smaller, so that the save takes a while.
mkdir -p "$WORK/big"
convert -size 2400x1800 plasma:fractal -type TrueColor "$WORK/big/0.png"
for i in $(seq 1 40); do cp "$WORK/big/0.png" "$WORK/big/$i.png"; done
maker "$WORK/big" "$WORK/big" || exit 1
check "opened with a folder, the title begins with Tolvex Maker" \
    eval '[[ "$(xdotool getwindowname "$maker")" == "Tolvex Maker"* ]]'
keys ctrl+s
take "Save saver file"
# The file being written is a hidden one beside the saver file, under a name of its own.
being_saved() { compgen -G "$WORK/big/.show.*.tmp" >/dev/null; }
not_saved() { ! being_saved; }
check "the save has begun" true_by $(($(now_ms) + 5000)) being_saved
keys alt+c
check "cancelled, the temporary file goes" true_by $(($(now_ms) + 10000)) not_saved
sleep 1
check "and no saver file is left" test ! -e "$WORK/big/show"
check "the maker still runs" running "$pid"
finish
