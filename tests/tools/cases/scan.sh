# scan walks folder trees (links inside them not followed), takes .mp3 and .wav in any letter
# case, and prints one record per file in byte order of the paths, on several threads; a
# file reached through two paths (music/b.mp3 and the link direct.mp3) is reported once.
mkdir -p music/sub music/deeper/x music/empty
{ mpeg_audio 5000; re3v1_record 'T' 'Band' '' '' '' 17; } >music/b.mp3
mpeg_audio 1000 >music/sub/A.MP3
mpeg_audio 2000 >'music/deeper/x/q,"z.Mp3'
cp "$FIXTURES/voice.wav" music/sub/v.WAV
cp "$FIXTURES/tone.wav" music/deeper/a.wav
head -c 100 /dev/zero >music/sub/w.wav
echo "not audio" >music/notes.txt
ln -s ../b.mp3 music/sub/link.mp3
ln -s .. music/sub/up
ln -s music/b.mp3 direct.mp3
echo "--- JSON Lines, as read --json prints them"
tagdeck scan --json --jobs 3 music direct.mp3 missing >scan.jsonl; status
cut -d , -f 1 scan.jsonl
grep -F '"file":"direct.mp3"' scan.jsonl | sed 's/^{"file":"direct.mp3",//' >direct.json
tagdeck read --json music/b.mp3 | sed 's/^{"file":"music\/b.mp3",//' | cmp - direct.json && echo "same as read"
echo "--- CSV, one thread"
tagdeck scan --csv --jobs 1 music/sub 'music/deeper/'; status
echo "--- listing"
tagdeck scan music/sub/v.WAV; status
echo "--- usage"
tagdeck scan --json --csv music; status
tagdeck scan --jobs 0 music; status
tagdeck scan; status
