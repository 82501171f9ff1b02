# A file that is not RIFF is error 13 and no record every time, also after a RIFF file that
# filled the thread's WAV record.
cp "$FIXTURES/tone.wav" "$FIXTURES/voice.wav" .
head -c 100 /dev/zero >zeros.wav
tagdeck wav --json tone.wav zeros.wav voice.wav zeros.wav >wav.jsonl; status
cut -d , -f 1,26 wav.jsonl
