# shellcheck shell=bash
# Sourced by the measuring scripts: real photos from Debian's wallpaper packages.

# Six photos of 15-20 megapixels from the wallpaper packages, every other one progressive.
make_photos() {
    local dir=$1
    [ -f "$dir/.complete" ] && return
    rm -rf "$dir" && mkdir -p "$dir/debs"
    (cd "$dir/debs" && apt-get download plasma-workspace-wallpapers mate-backgrounds >/dev/null 2>&1)
    for deb in "$dir"/debs/*.deb; do dpkg -x "$deb" "$dir/debs/x"; done
    # The largest photos first; ImageMagick's own convert (a stand-in may come first on PATH).
    local im=/usr/bin/convert i=0
    [ -x "$im" ] || im=convert
    find "$dir/debs/x" -name '*.jpg' -size +400k -printf '%s %p\n' | sort -rn | awk '{ print $2 }' |
        while read -r src && [ "$i" -lt 6 ]; do
            local interlace=None kind=baseline
            if [ $((i % 2)) -eq 0 ]; then interlace=Plane kind=progressive; fi
            "$im" "$src" -resize 18000000@ -quality 92 -interlace "$interlace" \
                "$dir/photo-$i-$kind.jpg"
            i=$((i + 1))
        done
    rm -rf "$dir/debs"
    touch "$dir/.complete"
}
