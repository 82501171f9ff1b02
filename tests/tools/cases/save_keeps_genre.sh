# Without --genre a save keeps the file's genre byte, a code without a name included.
for code in 17 200 0; do
  { mpeg_audio 5000; re3v1_record 'Old' 'Band' '' '1990' '' "$code"; } >g$code.mp3
  tagdeck save g$code.mp3 TAGv1Title=New
  status
  fields g$code.mp3 TAGv1Title TAGv1Artist TAGv1GenreIndex
done
# A file without a record gets one; its genre byte is 255 (no genre).
mpeg_audio 5000 >none.mp3
tagdeck save none.mp3 TAGv1Title=First
fields none.mp3 TAGv1Exists TAGv1Title TAGv1GenreIndex
