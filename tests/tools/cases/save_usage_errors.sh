# A wrong save command line is status 2 with a one-line reason, and the file is not touched.
{ mpeg_audio 5000; re3v1_record 'T' 'A' '' '' '' 17; } >song.mp3
cp song.mp3 before.mp3
tagdeck save song.mp3 --genre Nope; status
tagdeck save song.mp3 --genre 256; status
tagdeck save song.mp3 --genre -1; status
tagdeck save song.mp3 Unknown=1; status
tagdeck save song.mp3 TAGv2Tite=x; status
tagdeck save TAGv2Title=x; status
tagdeck save song.mp3 --copy v3-to-v1; status
tagdeck save song.mp3 TAGv1GenreIndex=abc; status
tagdeck save song.mp3 TAGv1GenreIndex=32768; status
tagdeck save song.mp3 Mp3FileSizeInBytes=1.5; status
tagdeck save song.mp3 TAGv2Exists=yes; status
tagdeck save song.mp3 TAGv2Title=ok --genre Nope; status
cmp song.mp3 before.mp3 && echo "file unchanged"
