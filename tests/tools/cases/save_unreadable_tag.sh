# An old RE3v2 tag that cannot be read to its end (here a frame that claims more bytes than the
# tag holds) is not replaced: sError 10 with the reason, status 1, the tag byte for byte as it
# was. --replace-tag saves anyway and warns of the bytes it dropped.
text_frame TIT2 'Old' >f1
{ printf 'XYZ1'; size7 100; hex 00 00; printf 'junk'; } >f2
re3v2_tag 10 f1 f2 >tag.bin
{ cat tag.bin; mpeg_audio 5000; } >song.mp3
tagdeck save song.mp3 TAGv2Title=New; status
head -c "$(wc -c <tag.bin)" song.mp3 | cmp - tag.bin && echo "RE3v2 tag unchanged"
tagdeck save song.mp3 --replace-tag TAGv2Title=New; status
fields song.mp3 TAGv2Title
