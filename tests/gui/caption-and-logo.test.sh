#!/usr/bin/env bash
# The caption rests on the bottom edge, centred; the logo sits in the corner its layout names,
# its background colour (its bottom-left pixel) left out.
source "$(dirname "$0")/lib.sh"

picture red 400x300 '#ff0000'
# A 40x20 logo: magenta, the colour to leave out, around a green 20x10 block.
convert -size 40x20 xc:'#ff00ff' -fill '#00ff00' -draw 'rectangle 10,5 29,14' \
    -type TrueColor "BMP3:$WORK/logo.bmp"
pack show --picture red.bmp --logo logo.bmp --set Background=clBlue --set Interval=0 \
    --set Text=TOLVEX --set TextFont.Name="DejaVu Sans" --set TextFont.Size=20 \
    --set TextFont.Color=clWhite --set LogoLayout=4 --set LogoTransprent=True
frame red '#0000ff' 400x300+312+234 '#ff0000'

start show /s
# The picture itself, away from the caption's band and the logo's corner.
deadline=$((started + 5000))
until { shot now && area_is now 400x300+312+234 FF0000; } 2>/dev/null ||
    [ "$(now_ms)" -ge "$deadline" ]; do sleep 0.1; done
check "the picture shows" area_is now 400x300+312+234 FF0000
check "the background around it" area_is now 1024x200+0+0 0000FF

# The caption: white pixels in a box centred on x 512 whose bottom is near the screen's edge
# (the font's descent lies below the capitals).
box=$(convert "$WORK/now.png" -fill black +opaque '#ffffff' -format '%@' info: 2>/dev/null)
read -r w h x y <<<"$(echo "$box" | tr 'x+' '  ')"
echo "  white pixels in $box"
check "the caption is centred" eval '[ $((2 * x + w - 1024)) -ge -5 ] && [ $((2 * x + w - 1024)) -le 5 ]'
check "the caption rests on the bottom edge" eval '[ $((y + h)) -le 768 ] && [ $((y + h)) -ge 756 ]'
check "the caption is there" eval '[ "$w" -ge 40 ] && [ "$h" -ge 10 ]'

# The logo's top-left corner at (1024 - 40, 768 - 20).
check "the logo's block in the bottom-right corner" area_is now 20x10+994+753 00FF00
check "the logo's background left out" area_is now 10x20+984+748 0000FF
check "no magenta anywhere" eval '[ "$(convert "$WORK/now.png" -fill black +opaque "#ff00ff" -format "%[max]" info:)" = 0 ]'
xdotool key space
check "a key press ends it with status 0" ends_with_zero_by "$pid" $(($(now_ms) + 2000))
finish
