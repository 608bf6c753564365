#!/usr/bin/env bash
# swayidle starts the saver from the configuration `tolvex-pack register --swayidle` wrote,
# on a path that two rounds of shell quoting must carry intact; input ends it again.
source "$(dirname "$0")/sway-lib.sh"
command -v swayidle >/dev/null || skip "swayidle is not installed"

red_show
name="it's \$HOME \\ saver"
cp "$WORK/saver" "$PUBLIC/$name"
chmod 755 "$PUBLIC/$name"
sway_start

HOME=$PUBLIC/home XDG_CONFIG_HOME= "$BIN/tolvex-pack" register --swayidle --idle 1 \
    "$PUBLIC/$name" >/dev/null || fail "tolvex-pack register --swayidle"
# With XDG_CONFIG_HOME set but empty swayidle reads nothing in ~/.config: the file is
# ~/.swayidle/config, which the swayidle below, without the variable, reads as well.
chown -R nobody "$PUBLIC/home/.swayidle"
"${AS_USER[@]}" swayidle 2>>"$WORK/swayidle.txt" &
pids+=($!)
check "swayidle starts it after a second of idleness" up_by red $(($(now_ms) + 10000))
saver_pid() { pgrep -u nobody -f "^$PUBLIC/it's" | head -n1; }
pid=$(saver_pid)
check "the saver runs" test -n "$pid"
press_key
gone() { [ -z "$(saver_pid)" ]; }
check "a key ends it" true_by $(($(now_ms) + 3000)) gone
finish
