#!/usr/bin/env bash
# A Wayland window needs the EGL and GL loaders that SDL opens at run time; without them the
# saver ends at once, says what is missing and fails, instead of passing for a show that the
# user ended.
source "$(dirname "$0")/sway-lib.sh"

picture red 400x300 '#ff0000'
sound tune
pack saver --picture red.bmp --sound tune.wav
publish saver
sway_start

AS_USER+=(SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1
    SDL_VIDEO_GL_DRIVER=/nonexistent/libGL.so.1)
saver saver /s
check "it ends within 2 s" ends_by "$pid" $((started + 2000))
check "with status 1" test "${status:-0}" -eq 1
check "naming the loaders" grep -q "libegl1" "$WORK/stderr.txt"
check "leaving no files" tmp_empty
finish
