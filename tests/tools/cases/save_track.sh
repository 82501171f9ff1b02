# An RE3v1 record with a track number (byte 125 NUL, byte 126 the number), padded with NULs
# as other programs write it: a save that changes only RE3v2 leaves it byte for byte, a
# changed title keeps the number, and a comment of 29 bytes takes its room with a warning.
re3v1_track_record Title Note 7 17 >record.bin
{ mpeg_audio 5000; cat record.bin; } >song.mp3
tagdeck save song.mp3 TAGv2Title=New; status
tail -c 128 song.mp3 | cmp - record.bin && echo "RE3v1 record unchanged"
tagdeck save song.mp3 TAGv1Title=Other; status
echo "bytes 125-127: $(tail_bytes song.mp3 3 3)"
fields song.mp3 TAGv1Title TAGv1Comment
tagdeck save song.mp3 TAGv1Comment=ccccccccccccccccccccccccccccc; status
echo "bytes 125-127: $(tail_bytes song.mp3 3 3)"
fields song.mp3 TAGv1Comment
