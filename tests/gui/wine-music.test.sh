#!/usr/bin/env bash
# The Windows saver's music under Wine, as heard on the null sink's monitor: two pieces, told
# apart by their tones, play in list order through the system's own player.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine-lib.sh"
TONES=${GUI_TONES:?run by ctest, which sets GUI_TONES}
[ -n "${PULSE_SERVER:-}" ] || skip "no sound server (pulseaudio)"

picture red 400x300 '#ff0000'
frame red '#000000' 400x300+312+234 '#ff0000'
# tone NAME HZ: 0.4 s of the tone, then 0.1 s of silence, so that repeats stay apart.
tone() { sox -q -n -r 22050 -c 1 "$WORK/$1.wav" synth 0.4 sine "$2" pad 0 0.1; }
tone low 300
tone high 1200
winpack show.scr --picture red.bmp --sound low.wav --sound high.wav --set Interval=60000 \
    --set SoundRandom=1 --set lRandomStyle=False

parec --device=nullsink.monitor --format=s16le --rate=44100 --channels=2 --raw >"$WORK/audio.raw" &
recorder=$!
winstart show.scr /s
check "the picture shows" shows_by red $((started + 15000))
sleep 3
kill "$recorder"
wait "$recorder" 2>/dev/null
heard=$("$TONES" "$WORK/audio.raw" 44100 | awk '{ printf "%s%d", (NR > 1 ? " " : ""), ($1 < 700 ? 0 : 1) }')
check "the pieces play in list order, over and over (heard: $heard)" \
    eval '[[ "$heard" == "0 1 0"* ]]'
xdotool key space
check "a key ends the show with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 6000))
check "nothing went to stderr" eval '[ ! -s "$WORK/stderr.txt" ]'
finish
