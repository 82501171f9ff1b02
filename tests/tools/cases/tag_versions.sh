# Tags of versions 2 and 4 as other programs write them are read and saved in their own
# version: a version-4 tag (a UTF-8 title, the recording time, a 200 KB picture, a footer)
# and a version-2 tag (three-character codes); one field saved, every other frame stays
# byte for byte.
four_tag() {
  local body=$1
  printf 'RE3'; hex 04 00 10; size7 "$(wc -c <"$body")"
  cat "$body"
  printf '3ER'; hex 04 00 10; size7 "$(wc -c <"$body")"
}
{ hex 03; printf 'Bj\xc3\xb6rk'; } >title
{ hex 00; printf 'image/png'; hex 00 03 00; head -c 204800 /dev/zero | tr '\0' '\211'; } >picture
{ hex 00; printf '2024-05-01T12:00'; } >time
{ frame TIT2 title; frame APIC picture; frame TDRC time; } >frames4
four_tag frames4 >tag4.bin
{ cat tag4.bin; mpeg_audio 5000; } >four.mp3
fields four.mp3 TAGv2Exists TAGv2Title TAGv2Created Mp3Bitrate
tagdeck save four.mp3 TAGv2Artist=Someone; status
fields four.mp3 TAGv2Title TAGv2Artist TAGv2Created Mp3Bitrate
bytes_at four.mp3 0 6
# holds FILE PART: the file holds the part's bytes somewhere, unchanged.
holds() { python3 -c 'import sys; sys.exit(open(sys.argv[2], "rb").read() not in open(sys.argv[1], "rb").read())' "$1" "$2"; }
frame APIC picture >kept
holds four.mp3 kept && echo "picture kept"
frame TDRC time >kept
holds four.mp3 kept && echo "recording time kept"
tail -c 5128 four.mp3 | head -c 4 | od -An -tx1  # the audio right after the footer

two_frame() {
  printf '%s' "$1"
  local size; size=$(wc -c <"$2")
  hex "$(printf %02X $((size >> 16)))" "$(printf %02X $(((size >> 8) & 255)))" "$(printf %02X $((size & 255)))"
  cat "$2"
}
{ hex 00; printf 'Two'; } >t2
{ hex 00; printf 'PNG'; hex 03 00; head -c 3000 /dev/zero | tr '\0' '\211'; } >p2
{ two_frame TT2 t2; two_frame PIC p2; } >frames2
{ printf 'RE3'; hex 02 00 00; size7 "$(wc -c <frames2)"; cat frames2; } >two.mp3
mpeg_audio 5000 >>two.mp3
fields two.mp3 TAGv2Exists TAGv2Title
tagdeck save two.mp3 TAGv2Title=Second; status
fields two.mp3 TAGv2Title
bytes_at two.mp3 0 6
two_frame PIC p2 >kept
holds two.mp3 kept && echo "picture kept"
