#!/usr/bin/env bash
# The Debian package, as a user would get it: built from the build tree, unpacked into a
# scratch root; its programs run from there and its manual pages read.
# Usage: deb.test.sh BUILD-DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/tolvex_*.deb)
dpkg-deb -x "$deb" "$work/root"
root=$work/root/usr
version=$(dpkg-deb -f "$deb" Version)

for program in tolvex tolvex-pack tolvex-render tolvex-maker; do
    check "$program --version names $version" \
        eval '[ "$("$root/bin/$program" --version)" = "$program $version" ]'
    check "the manual page of $program reads" \
        eval 'MANWIDTH=80 man -l "$root/share/man/man1/$program.1" 2>/dev/null | grep -q "^NAME"'
done
check "a desktop's menu lists the maker" grep -q '^Exec=tolvex-maker' "$root/share/applications/tolvex-maker.desktop"
check "with its icon" test -s "$root/share/icons/hicolor/scalable/apps/tolvex-maker.svg"
check "the README is there" test -s "$root/share/doc/tolvex/README.md"
# Every picture the README shows, where its link points.
for picture in $(grep -o '](docs/[^)]*)' "$root/share/doc/tolvex/README.md" | tr -d '()]'); do
    check "the README's $picture is there" test -s "$root/share/doc/tolvex/$picture"
done
packman=$(MANWIDTH=200 man -l "$root/share/man/man1/tolvex-pack.1" 2>/dev/null)
for words in "caption-colour" "TextFont.Color" "EXAMPLES" "tolvex-pack extract" "--target windows"; do
    check "the pack manual page has $words" eval '[[ "$packman" == *"$words"* ]]'
done
# The packed program makes a saver file that its unpacked saver reads back.
convert -size 64x48 xc:red -type TrueColor "BMP3:$work/red.bmp"
check "the unpacked tolvex-pack builds a saver with the unpacked tolvex" \
    "$root/bin/tolvex-pack" build -o "$work/saver" --picture "$work/red.bmp"
check "which starts with the packed program" cmp -n "$(stat -c %s "$root/bin/tolvex")" \
    "$root/bin/tolvex" "$work/saver"
# The Windows saver program, when the build names one (make package does): in the package, and
# put in front of a slideshow by the unpacked tolvex-pack with no --saver.
scr=$(sed -n 's/^TOLVEX_WINDOWS_SAVER:FILEPATH=//p' "$build/CMakeCache.txt")
if [ -n "$scr" ]; then
    contents=$(dpkg-deb -c "$deb")
    check "the package lists the Windows program" \
        eval '[[ "$contents" == *" ./usr/lib/tolvex/tolvex.scr"* ]]'
    check "which is the one the build names" cmp "$scr" "$root/lib/tolvex/tolvex.scr"
    check "the unpacked tolvex-pack builds a Windows saver" \
        "$root/bin/tolvex-pack" build -o "$work/friend" --target windows --picture "$work/red.bmp"
    check "which starts with the packed Windows program" \
        cmp -n "$(stat -c %s "$scr")" "$scr" "$work/friend.scr"
else
    echo "skipped: the build names no Windows saver program (make package gives it one)"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libsdl2-mixer libjpeg62-turbo libfontconfig1 libegl1 libgles2; do
    check "it depends on $library" eval '[[ "$depends" == *"$library"* ]]'
done
echo "package: $(du -k "$deb" | cut -f1) KiB; Depends: $depends"
exit $((failures > 0))
