# Texts go to the file in the code page; an RE3v2 text with a character outside it goes as
# UTF-16, and the RE3v1 record (code page only) holds "?" in its place.
cp "$FIXTURES/tone.mp3" song.mp3
tagdeck save song.mp3 $'TAGv2Title=Caf\xc3\xa9 \xe2\x98\x83' $'TAGv1Title=Caf\xc3\xa9 \xe2\x98\x83' \
  TAGv2Artist=Artist TAGv1Artist=Artist TAGv1Created=2024 TAGv2Url='http://x.org/?a=b=c' TAGv2Track=3/9
status
fields song.mp3 TAGv2Exists TAGv2Title TAGv2Artist TAGv2Url TAGv2Track TAGv1Exists TAGv1Title TAGv1Artist \
  TAGv1Created TAGv1GenreIndex Mp3Bitrate Mp3Frequency
echo "title bytes of the RE3v1 record: $(tail_bytes song.mp3 125 8)"
echo "genre byte: $(tail_bytes song.mp3 1 1)"
