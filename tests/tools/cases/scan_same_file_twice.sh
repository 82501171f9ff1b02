# A file reached through several paths is reported once, under the name that sorts first.
mkdir dir
mpeg_audio 1000 >dir/song.mp3
tagdeck scan --json dir dir/song.mp3 ./dir/song.mp3 | cut -d , -f 1
