# shellcheck shell=bash
# Sourced after lib.sh by the tests of the Windows saver under Wine, on the X server of
# xvfb-run and beside a PulseAudio null sink (tests/windows/with-null-sink): Windows saver
# files made by tolvex-pack --target windows, run by wine in a prefix the tests share.
WINBUILD=${TOLVEX_WINDOWS_BUILD:?run by ctest, which sets TOLVEX_WINDOWS_BUILD}
WINBIN=$WINBUILD/bin
command -v wine >/dev/null || skip "no wine"
[ -f "$WINBIN/tolvex.scr" ] || skip "no Windows build in $WINBIN (make windows)"
export WINEDEBUG=-all WINEPREFIX=${WINE_GUI_PREFIX:?run by ctest, which sets WINE_GUI_PREFIX}

# Made once for every run of these tests (some 20 s); the server is ended before and after
# each test, as it keeps the display it started on.
wineserver -k >/dev/null 2>&1
if [ ! -f "$WINEPREFIX/.made" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 </dev/null && wineserver -w && touch "$WINEPREFIX/.made" ||
        skip "cannot make a Wine prefix"
fi
wine_cleanup() {
    wineserver -k >/dev/null 2>&1
    cleanup
}
trap wine_cleanup EXIT
# The system's JPEG decoder is not libjpeg-turbo: its chroma upsampling differs by up to 13
# levels, a flat colour's by 1 or 2.
SHOT_FUZZ=6%
# The program's own %TEMP%, where its private folders go.
WINTEMP=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -name Temp | head -n1)

# winpack NAME ARGS...: a Windows saver file $WORK/NAME.
winpack() {
    local name=$1
    shift
    pack "$name" --target windows --saver "$WINBIN/tolvex.scr" "$@"
}
# winstart FILE ARGS...: runs $WORK/FILE under wine in the background; sets $pid and $started
# as start does. Its stderr goes to $WORK/stderr.txt.
winstart() {
    local file=$1
    shift
    wine "$WORK/$file" "$@" 2>>"$WORK/stderr.txt" &
    pid=$!
    pids+=("$pid")
    started=$(now_ms)
}
# private_folders: how many private folders the saver has in its %TEMP%.
private_folders() { find "$WINTEMP" -maxdepth 1 -name 'tolvex-*' 2>/dev/null | wc -l; }
