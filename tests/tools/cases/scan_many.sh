# A folder of many files is read in runs on several threads, yet prints as one thread would:
# records, listings and error lines in the byte order of the paths, whichever run and thread
# read them, and status 1 for the failed files.
mkdir many
for i in $(seq -w 1 150); do mpeg_audio $((1000 + 10#$i)) >"many/f$i.mp3"; done
for i in 003 064 065 130; do rm "many/f$i.mp3"; head -c 100 /dev/zero >"many/f$i.wav"; done
for file in many/*; do
  case $file in
    *.wav) tagdeck wav --json "$file" ;;
    *) tagdeck read --json "$file" ;;
  esac
done >expected.jsonl 2>expected.err
tagdeck read many/*.mp3 >expected.txt
for jobs in 1 3; do
  tagdeck scan --json --jobs "$jobs" many >scan.jsonl 2>scan.err
  echo "JSON, jobs $jobs: status $?"
  cmp scan.jsonl expected.jsonl && cmp scan.err expected.err && echo "records and error lines as read prints them"
  tagdeck scan --jobs "$jobs" many/*.mp3 >scan.txt
  echo "listing, jobs $jobs: status $?"
  cmp scan.txt expected.txt && echo "listings as read prints them"
done
cat expected.err
