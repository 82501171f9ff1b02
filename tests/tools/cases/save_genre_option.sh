# --genre takes a name in any letter case or a code 0-255, after the NAME=VALUE puts.
{ mpeg_audio 5000; re3v1_record 'T' 'A' '' '' '' 17; } >song.mp3
for genre in rock 'synth POP' 'R&B' 255 0 147; do
  tagdeck save song.mp3 --genre "$genre"
  echo "$genre -> $(fields song.mp3 TAGv1GenreIndex)"
done
tagdeck save song.mp3 TAGv1Genre=x --genre Blues
echo "put then --genre -> $(fields song.mp3 TAGv1GenreIndex)"
tagdeck save song.mp3 TAGv1Genre=x
echo "put alone -> $(fields song.mp3 TAGv1GenreIndex)"
# TAGv1GenreIndex=N (0-255) puts the byte asked for, also into a file that has no record yet.
tagdeck save song.mp3 TAGv1Genre=x TAGv1GenreIndex=200
echo "TAGv1GenreIndex=200 -> $(fields song.mp3 TAGv1GenreIndex)"
mpeg_audio 5000 >bare.mp3
tagdeck save bare.mp3 TAGv1GenreIndex=200
echo "TAGv1GenreIndex=200, no record -> genre byte $(tail_bytes bare.mp3 1 1)"
# --genre names the genre in RE3v2 too, unless the same save puts TAGv2Genre; a code
# without a name leaves RE3v2 as it is.
tagdeck save song.mp3 --genre jazz
echo "jazz -> $(fields song.mp3 TAGv2Genre)"
tagdeck save song.mp3 TAGv2Genre=Mine --genre Rock
echo "TAGv2Genre=Mine with --genre Rock -> $(fields song.mp3 TAGv1GenreIndex TAGv2Genre)"
tagdeck save song.mp3 --genre 200
echo "200 -> $(fields song.mp3 TAGv1GenreIndex TAGv2Genre)"
