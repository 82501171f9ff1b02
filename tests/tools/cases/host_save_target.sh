# ReadWAV does not change the file that SaveRE3 writes: the last ReadRE3 stays the target.
cp "$FIXTURES/tone.mp3" song.mp3
cp "$FIXTURES/tone.wav" tone.wav
cp tone.wav tone.before
printf '%s\n' 'call ReadRE3 song.mp3' 'call ReadWAV tone.wav' 'put TAGv2Title "Into the MP3"' 'call SaveRE3' |
  tagdeck host
cmp tone.wav tone.before && echo "WAV file untouched"
fields song.mp3 TAGv2Exists TAGv2Title
