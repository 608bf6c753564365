#!/usr/bin/env bash
# Files dropped on the maker's pictures as a file manager drops them: addresses that name a
# host and no path leave the maker running with nothing added, and a picture dropped after
# them is added and reaches the saver file.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/maker-lib.sh"
command -v xdotool >/dev/null || skip "xdotool is missing"
[ -x "$BIN/tolvex-maker" ] || skip "tolvex-maker was not built"

mkdir -p "$WORK/photos" "$WORK/home"
convert -size 64x48 xc:red -type TrueColor "BMP3:$WORK/photos/a b.bmp"

maker "$WORK/photos" || exit 1
GRID=(200 200)
check "the window takes a drop of addresses without a path" \
    "$XHELPER" drop "$maker" "${GRID[@]}" $'file://host\r\nfile://\r\nfile://localhost\r\n'
sleep 0.5
check "the maker still runs" running "$pid"
check "the window takes a picture dropped next" \
    "$XHELPER" drop "$maker" "${GRID[@]}" "# a comment"$'\r\n'"file://localhost${WORK// /%20}/photos/a%20b.bmp"$'\r\n'
keys ctrl+s
take "Save saver file"
check "the saver file is saved" true_by $(($(now_ms) + 15000)) test -x "$WORK/photos/show"
pictures=$("$BIN/tolvex-pack" inspect "$WORK/photos/show" 2>&1 |
    python3 -c 'import json,sys; print(json.load(sys.stdin)["Settings"]["PicFileNamesCommaList"])')
# A comma list quotes a name with a blank.
check "it holds the dropped picture alone (${pictures})" [ "$pictures" = '"a b.bmp"' ]
check "the maker still runs at the end" running "$pid"
finish
