# ReadWAV errors come back as error results; the WAV record is shared by the controls of a
# thread, but a file that is not RIFF empties it first: after "new" it is error 13 and the new
# control does not take the earlier file's rate and length.
cp "$FIXTURES/tone.wav" tone.wav
head -c 100 /dev/zero >notriff.wav
tagdeck host <<'COMMANDS'
call ReadWAV missing.wav
call ReadWAV tone.wav
get WAVFrequency
get WAVLenght
new
get WAVFrequency
call ReadWAV notriff.wav
get WAVFrequency
get WAVBitrate
get WAVLenghtInSeconds
get WAVFileSizeInBytes
get WAVChannels
COMMANDS
