# An old RE3v2 tag that cannot be read to its end (here a frame that claims more bytes than the
# tag holds) is not replaced: sError 10 with the reason, status 1, and the file byte for byte
# as it was, under the same inode, without the RE3v1 record the save would have added.
# --replace-tag saves anyway and warns of the bytes it dropped.
text_frame TIT2 'Old' >f1
{ printf 'XYZ1'; size7 100; hex 00 00; printf 'junk'; } >f2
re3v2_tag 10 f1 f2 >tag.bin
{ cat tag.bin; mpeg_audio 5000; } >song.mp3
cp song.mp3 before.mp3
inode=$(stat -c %i song.mp3)
tagdeck save song.mp3 TAGv2Title=New TAGv1Title=New; status
cmp song.mp3 before.mp3 && [[ $(stat -c %i song.mp3) == "$inode" ]] && echo "file unchanged"
tagdeck save song.mp3 --replace-tag TAGv2Title=New; status
fields song.mp3 TAGv2Title TAGv1Exists
