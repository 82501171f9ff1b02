# One control for the whole input: state kept between commands, 8001 before any read,
# names and dispatch identifiers in either case, -1 for what the host cannot parse.
# A plain SaveRE3 with TAGv1Genre empty keeps the genre byte read with the record (17).
{ mpeg_audio 5000; re3v1_record 'Title' 'Artist' '' '' '' 17; } >song.mp3
tagdeck host <<'COMMANDS'
# a comment, then a blank line

call SaveRE3
call RemoveRE3Tagv2
get TAGv2Title
put TAGv2Title "Hello"
get TAGv2Title
get 0x4003000C
get 0x4003000c
put 0x4003000c "Bye"
get TAGv2Title
put TAGv1GenreIndex 255
get TAGv1GenreIndex
put TAGv1GenreIndex 32768
put TAGv1GenreIndex 1.5
put TAGv2Exists true
get TAGv2Exists
put TAGv2Exists 1
put TAGv2Title Hello
put TAGv2Title "unterminated
put TAGv2Title 5
put WAVBitrate -2147483648
get WAVBitrate
put NoSuchProperty 1
get 0x40030099
get
frobnicate
call NoSuchMethod
call ReadRE3 song.mp3
get TAGv1Title
get TAGv2Exists
put TAGv2Title "Saved"
call SaveRE3
call ReadRE3 song.mp3
get TAGv2Title
get TAGv1GenreIndex
COMMANDS
echo "status $?"
