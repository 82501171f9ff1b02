# The URL and the RE3v1 texts hold the code page only: a character it lacks is written as "?"
# and named in a warning line; the save still succeeds. An RE3v2 text takes it as UTF-16.
mpeg_audio 5000 >song.mp3
tagdeck save song.mp3 $'TAGv2Title=Snow \xe2\x98\x83' $'TAGv2Url=http://x.org/\xe2\x98\x83' \
  $'TAGv1Title=Snow \xe2\x98\x83' TAGv1Artist=Band; status
fields song.mp3 TAGv2Title TAGv2Url TAGv1Title TAGv1Artist
