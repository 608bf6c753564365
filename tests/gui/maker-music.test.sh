#!/usr/bin/env bash
# The maker's play button plays the show's music and stops it: pressed again, or when the
# piece ends by itself, the sound device is let go. The device is SDL's disk driver, whose
# file grows only while it is open.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/maker-lib.sh"
command -v xdotool >/dev/null || skip "xdotool is missing"
[ -x "$BIN/tolvex-maker" ] || skip "tolvex-maker was not built"

mkdir -p "$WORK/show" "$WORK/home"
picture red 320x240 red
sox -q -n -r 22050 -c 1 "$WORK/tune.wav" synth 2 sine 440
pack show/saver --picture red.bmp --sound tune.wav
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$WORK/audio.raw
maker "$WORK/show" "$WORK/show/saver" || exit 1

size() { stat -c %s "$WORK/audio.raw" 2>/dev/null || echo 0; }
sounding() { [ "$(size)" -gt 0 ] && ! cmp -s "$WORK/audio.raw" <(head -c "$(size)" /dev/zero); }
# settled: the file stays as it is for a second, so the device is closed.
settled() {
    local before
    before=$(size)
    sleep 1
    [ "$(size)" -eq "$before" ]
}
keys alt+h alt+y
check "the play button sounds the music" true_by $(($(now_ms) + 5000)) sounding
keys alt+y
check "pressed again, it stops" settled
rm -f "$WORK/audio.raw"
keys alt+y
check "it plays once more" true_by $(($(now_ms) + 5000)) sounding
sleep 2.5
check "and stops when the piece ends" settled
check "the maker still runs" running "$pid"
finish
