# picture writes the front cover (else the first picture, or the type asked for) byte for
# byte beside the file, named by its image type, never over a file; -o - writes it to
# standard output.
{ printf '\x89PNG\r\n\x1a\n'; head -c 3000 /dev/urandom; } >cover.png
{ printf '\xff\xd8\xff\xe0'; head -c 500 /dev/zero; } >back.jpg
{ hex 00; printf 'image/jpeg'; hex 00 04; printf 'back'; hex 00; cat back.jpg; } >body; frame APIC body >f1
{ hex 00; printf 'image/png'; hex 00 03 00; cat cover.png; } >body; frame APIC body >f2
re3v2_tag 0 f1 f2 >tag.bin
{ cat tag.bin; mpeg_audio 2000; } >song.mp3
tagdeck picture song.mp3; status
cmp song.png cover.png && echo "front cover byte for byte"
tagdeck picture song.mp3; status
tagdeck picture --type back song.mp3
cmp song.jpg back.jpg && echo "back cover byte for byte"
tagdeck picture --type 4 -o - song.mp3 | cmp - back.jpg && echo "standard output byte for byte"
tagdeck picture --type leaflet song.mp3; status
tagdeck picture --type cover song.mp3; status
mpeg_audio 2000 >bare.mp3
tagdeck picture bare.mp3; status
