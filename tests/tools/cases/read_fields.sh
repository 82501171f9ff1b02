# --fields prints only the properties named, in their order, after the file: JSON, CSV and
# the listing; a partial CSV goes back through apply. A name that is no property is a usage
# error that suggests the closest one.
cp "$FIXTURES/tone.mp3" song.mp3
tagdeck save song.mp3 TAGv2Title=Intro TAGv1Artist=Band 2>/dev/null
tagdeck read --json --fields TAGv2Title,TAGv1Artist,Mp3Bitrate song.mp3
tagdeck read --fields TAGv1Artist,TAGv2Title song.mp3
tagdeck scan --csv --fields TAGv2Title . | tee partial.csv
sed -i 's/Intro/Outro/' partial.csv
tagdeck apply partial.csv; status
tagdeck read --json --fields TAGv2Title song.mp3
tagdeck scan --json --fields TAGv2Titl .; status
