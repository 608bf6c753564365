#!/usr/bin/env bash
# The Windows saver's music under Wine, as heard on the null sink's monitor: two pieces, told
# apart by their tones, play in list order through the system's own player.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine-lib.sh"
TONES=${GUI_TONES:?run by ctest, which sets GUI_TONES}
[ -n "${PULSE_SERVER:-}" ] || skip "no sound server (pulseaudio)"

picture red 400x300 '#ff0000'
frame red '#000000' 400x300+312+234 '#ff0000'
# tone NAME HZ: 0.9 s of the tone, then 0.1 s of silence, so that repeats stay apart. (Wine's
# sound loses a few hundred milliseconds as one piece's device closes and the next opens.)
tone() { sox -q -n -r 22050 -c 1 "$WORK/$1.wav" synth 0.9 sine "$2" pad 0 0.1; }
tone low 300
tone high 1200
winpack show.scr --picture red.bmp --sound low.wav --sound high.wav --set Interval=60000 \
    --set SoundRandom=1 --set lRandomStyle=False

parec --device=nullsink.monitor --format=s16le --rate=44100 --channels=2 --raw >"$WORK/audio.raw" &
recorder=$!
# Wine's trace of the system's player tells the pieces it was asked to open and play.
WINEDEBUG=-all,+mci winstart show.scr /s
check "the picture shows" shows_by red $((started + 15000))
sleep 8
kill "$recorder"
wait "$recorder" 2>/dev/null
played=$(grep -o 'mciSendStringW (L"open [^ ]*\\\(low\|high\)\.wav' "$WORK/stderr.txt" |
    sed 's/.*\\//; s/\.wav//' | head -n3 | tr '\n' ' ')
check "the pieces are opened in list order, over and over (opened: $played)" \
    eval '[ "$played" = "low high low " ]'
# Under Wine every other piece stays silent on a null sink (its sound device starts too
# late), so what is heard shows the pieces reach the sound device, not their order.
heard=$("$TONES" "$WORK/audio.raw" 44100 | awk '{ printf "%s%d", (NR > 1 ? " " : ""), ($1 < 700 ? 0 : 1) }')
check "the music is heard (heard: $heard)" eval '[ -n "$heard" ]'
xdotool key space
check "a key ends the show with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 6000))
finish
