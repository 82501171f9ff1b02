# Every scan record is byte for byte the record read --json (or, for a WAV file, wav --json)
# prints for the same file, in the same order, whatever the number of threads; a file that
# fails gives its error line and status 1.
mkdir -p mixed/sub mixed/other
{ mpeg_audio 5000; re3v1_record 'T' 'Band' '' '' '' 17; } >mixed/b.mp3
mpeg_audio 3000 >mixed/sub/a.mp3
mpeg_audio 7000 >mixed/other/z.MP3
cp "$FIXTURES/voice.wav" mixed/sub/v.wav
cp "$FIXTURES/tone.wav" mixed/t.wav
head -c 100 /dev/zero >mixed/sub/bad.wav
echo "not audio" >mixed/notes.txt
ln -s ../b.mp3 mixed/sub/link.mp3
for file in $(cd mixed && find . -name '*.mp3' -o -name '*.MP3' -o -name 'v.wav' -o -name 't.wav' | sed 's|^\./|mixed/|' | LC_ALL=C sort); do
  [[ -L $file ]] && continue
  case $file in
    *.wav) tagdeck wav --json "$file" ;;
    *) tagdeck read --json "$file" ;;
  esac
done >expected.jsonl
for jobs in 1 2 5; do
  tagdeck scan --json --jobs "$jobs" mixed >scan.jsonl 2>scan.err
  echo "jobs $jobs: status $?"
  cmp scan.jsonl expected.jsonl && echo "jobs $jobs: same records in the same order"
  cat scan.err
done
