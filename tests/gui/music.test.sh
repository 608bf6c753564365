#!/usr/bin/env bash
# The music as heard: SDL's disk driver keeps what the saver played, and the pieces are told
# apart by their tones (low, middle, high: 0, 1, 2).
source "$(dirname "$0")/lib.sh"
TONES=${GUI_TONES:?run by ctest, which sets GUI_TONES}
AUDIO=disk

picture red 400x300 '#ff0000'
frame red '#000000' 400x300+312+234 '#ff0000'
# tone NAME HZ: 0.4 s of the tone, then 0.1 s of silence, so that repeats stay apart.
tone() { sox -q -n -r 22050 -c 1 "$WORK/$1.wav" synth 0.4 sine "$2" pad 0 0.1; }
tone low 300
tone middle 600
tone high 1200
printf 'RIFF\044\0\0\0WAVEfmt not a wave at all' >"$WORK/broken.wav"

# heard: the pieces in the order they were played, as their numbers.
heard() {
    "$TONES" "$WORK/audio.raw" 44100 |
        awk '{ printf "%s%d", (NR > 1 ? " " : ""), ($1 < 450 ? 0 : ($1 < 900 ? 1 : 2)) }'
}
# plays_for SECONDS: true once the saver has played that much sound (44100 Hz, 4 bytes).
plays_for() {
    local deadline=$(($(now_ms) + 8000)) want=$(($1 * 176400 / 10))
    while [ "$(stat -c %s "$WORK/audio.raw" 2>/dev/null || echo 0)" -lt "$want" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
# run_show SOUNDRANDOM SOUNDS...: packs and starts a show of one picture with those pieces.
run_show() {
    local order=$1
    shift
    rm -f "$WORK/audio.raw" "$WORK/show"
    local args=()
    for s in "$@"; do args+=(--sound "$s.wav"); done
    pack show --picture red.bmp "${args[@]}" --set Interval=60000 --set "SoundRandom=$order" \
        --set lRandomStyle=False
    start show /s
}
starts_with() { [[ "$1" == "$2"* ]] || { echo "  heard: '$1'" >&2; return 1; }; }

# In list order, at random and over and over. From the generator's fixed first state its
# draws over three pieces are 0, 0, 2 (styles in list order take none of them).
for order in "1 0 1 2 0" "2 0 0 2 0" "3 0 0 0 0"; do
    read -r mode expected <<<"$order"
    run_show "$mode" low middle high
    if plays_for 22; then
        check "SoundRandom $mode plays $expected" starts_with "$(heard)" "$expected"
    else
        fail "SoundRandom $mode: no music heard"
    fi
    if [ "$mode" = 1 ]; then
        xdotool key space
        check "a key ends the saver while a piece plays" ends_with_zero_by "$pid" $(($(now_ms) + 3000))
        check "the extracted pieces are deleted" empty_dir "$WORK/tmp"
    else
        stop "$pid"
    fi
done

# Muted beside the program: the show runs and nothing is heard.
echo -e "[Setup]\r\nmute=1\r" >"$WORK/CONTROL.INI"
run_show 1 low middle high
check "the muted show runs" shows_by red $((started + 5000))
sleep 1
check "nothing plays when muted" eval '[ -z "$(heard 2>/dev/null)" ]'
stop "$pid"
rm "$WORK/CONTROL.INI"

# A damaged piece stops the music for good; the show goes on.
run_show 1 low broken high
plays_for 5 || true
sleep 1.5
check "the music stops at the damaged piece" eval '[ "$(heard)" = 0 ]'
check "the show goes on" eval 'running "$pid" && shows_by red $(($(now_ms) + 2000))'
stop "$pid"
finish
