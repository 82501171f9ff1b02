# The badge is an SVG document of the display; Label3 shows the RE3v1 artist of the file.
{ mpeg_audio 5000; re3v1_record 'T' 'Badge Artist' '' '' '' 1; } >song.mp3
tagdeck badge song.mp3 >out.svg; status
head -c 5 out.svg; echo
grep -c 'Badge Artist' out.svg
tagdeck badge song.mp3 -o file.svg; status
cmp out.svg file.svg && echo "same drawing with -o"
tagdeck badge missing.mp3; status
tagdeck badge song.mp3 -o no/such/folder/x.svg; status
