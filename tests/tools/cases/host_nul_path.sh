# A path with a NUL character names no file: cut at the NUL it would name another one. The
# host refuses the call with error 5 before anything is read, and there is nothing to save.
cp "$FIXTURES/tone.mp3" song.mp3
cp song.mp3 before.mp3
printf '%s\n' 'call ReadRE3 "song.mp3\u0000/x.mp3"' 'put TAGv2Title "New"' 'call SaveRE3' | tagdeck host; status
cmp song.mp3 before.mp3 && echo "song.mp3 untouched"
