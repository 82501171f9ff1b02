# A file with several names (hard links) is replaced under the name given; the save warns
# that the other names keep the old content.
mpeg_audio 1000 >song.mp3
ln song.mp3 other.mp3
tagdeck save song.mp3 TAGv2Title=New; status
tagdeck read --json other.mp3 | cut -d , -f 1,13
tagdeck read --json song.mp3 | cut -d , -f 1,13
