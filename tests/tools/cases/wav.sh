# One control reads the WAV files in order; a missing one is an error line and status 1.
cp "$FIXTURES/tone.wav" "$FIXTURES/voice.wav" .
tagdeck wav tone.wav missing.wav voice.wav
status
tagdeck wav --json voice.wav
