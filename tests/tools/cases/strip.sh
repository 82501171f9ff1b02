# strip removes the RE3v2 tag and leaves the audio and the RE3v1 record as they were.
text_frame TIT2 'Gone soon' >f1
{ mpeg_audio 8000; re3v1_record 'Stays' 'Here' '' '' '' 8; } >rest.bin
{ re3v2_tag 100 f1; cat rest.bin; } >song.mp3
tagdeck strip song.mp3; status
cmp song.mp3 rest.bin && echo "only the tag was removed"
fields song.mp3 TAGv2Exists TAGv2Title TAGv1Title TAGv1GenreIndex
tagdeck strip missing.mp3; status
