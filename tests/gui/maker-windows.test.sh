#!/usr/bin/env bash
# The maker saves a Windows screen saver (.scr) when the Windows program is installed where the
# package puts it, and leaves that choice greyed when it is not: the saver file is then for Linux.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/maker-lib.sh"
command -v xdotool >/dev/null || skip "xdotool is missing"
[ -x "$BIN/tolvex-maker" ] || skip "tolvex-maker was not built"

# The maker as installed, in a root of the test's own: bin/, and lib/tolvex/ for the program.
mkdir -p "$WORK/usr/bin" "$WORK/home" "$WORK/plain" "$WORK/windows"
cp "$BIN/tolvex-maker" "$BIN/tolvex" "$WORK/usr/bin/"
for dir in plain windows; do
    convert -size 320x240 xc:red -type TrueColor "BMP3:$WORK/$dir/1.bmp"
done
pack_bin=$BIN
program() { "$pack_bin/tolvex-pack" inspect "$1" | python3 -c 'import json,sys; print(json.load(sys.stdin)["Program"])'; }

BIN=$WORK/usr/bin maker "$WORK/plain" "$WORK/plain" || exit 1
keys alt+w ctrl+s
take "Save saver file"
check "without the Windows program the choice stays Linux" \
    true_by $(($(now_ms) + 15000)) test -e "$WORK/plain/show"
check "and the saver file is for Linux" [ "$(program "$WORK/plain/show")" = Linux ]
check "no .scr is written" test ! -e "$WORK/plain/show.scr"
stop "$pid"

# A stand-in for the Windows program: its header and the mark the saver programs carry.
mkdir -p "$WORK/usr/lib/tolvex"
{ printf 'MZ'; head -c 300 /dev/zero; printf 'tolvex saver program mark'; head -c 300 /dev/zero; } \
    >"$WORK/usr/lib/tolvex/tolvex.scr"
BIN=$WORK/usr/bin maker "$WORK/windows" "$WORK/windows" || exit 1
keys alt+w ctrl+s
take "Save saver file"
check "with it, Windows screen saver saves show.scr" \
    true_by $(($(now_ms) + 15000)) test -e "$WORK/windows/show.scr"
check "which carries the Windows program" [ "$(program "$WORK/windows/show.scr")" = Windows ]
check "and nothing for Linux" test ! -e "$WORK/windows/show"
stop "$pid"
finish
