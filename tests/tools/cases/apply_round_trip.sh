# The round trip: a report of a folder, edited in three rows, written back. Exactly those
# three files change; the other files keep their bytes, inodes and times. The same with JSON
# Lines, a dry run first. Bad records fail alone and name their line (CSV: row) and key.
mkdir music
for n in $(seq -w 1 30); do mpeg_audio 2000 >music/track$n.mp3; done
touch -d '2001-02-03 04:05:06' music/*.mp3
cp "$FIXTURES/tone.wav" music/tone.wav
snapshot() { stat -c '%n %i %Y %s' music/* | sort; }

tagdeck scan --csv music >music.csv
python3 - <<'PY'
import csv
rows = list(csv.reader(open("music.csv", newline="")))
header = rows[0]
for number, title in ((5, "Fifth"), (10, 'Tenth, "quoted"'), (20, "Twentieth\nline")):
    rows[number][header.index("TAGv2Title")] = title
csv.writer(open("music.csv", "w", newline="")).writerows(rows)
PY
snapshot >before
echo "-- CSV, dry run"
tagdeck apply --dry-run music.csv; status
snapshot | cmp - before && echo "nothing written"
echo "-- CSV"
tagdeck apply --jobs 2 music.csv; status
snapshot | diff before - | grep '^>' | cut -d ' ' -f 2
for n in 04 09 19; do fields music/track$n.mp3 TAGv2Title; done
echo "-- the same report again: only warnings for what the save changed beside the tags"
tagdeck apply music.csv 2>&1 | grep -v '^warning' ; status
echo "-- a fresh report applied: nothing left to change"
tagdeck scan --csv music >again.csv
tagdeck apply again.csv; status

echo "-- JSON Lines from standard input"
tagdeck scan --json music | sed 's/"TAGv2Album":""/"TAGv2Album":"JSON"/; 3q' | tail -n 2 >edits.jsonl
tagdeck apply <edits.jsonl; status
for n in 01 02 03; do fields music/track$n.mp3 TAGv2Album; done

echo "-- bad records fail alone"
version=$(stat -c '%i-%s-%.9Y' music/track15.mp3)
{
  echo '{"file":"music/track06.mp3","TAGv2Album":"Good"}'
  echo '{"file":"music/track07.mp3","TAGv2Tite":"Typo"}'
  echo '{"file":"music/track08.mp3","TAGv1GenreIndex":"7"}'
  echo '{"TAGv2Album":"Nowhere"}'
  echo 'not json'
  echo '{"file":"music/track09.mp3","version":"1-2-3","TAGv2Album":"Stale"}'
  echo '{"file":"music/track11.mp3","Mp3Bitrate":"320","TAGv2Album":"Good"}'
  echo '{"file":"music/tone.wav","TAGv2Title":"No tags here"}'
  echo '{"file":"music/missing.mp3","TAGv2Album":"Gone"}'
  echo '{"file":"music/track12.mp3\u0000/x","TAGv2Album":"Cut"}'
  echo '{"file":"music/track12.mp3","TAGv2Album":"Good"}'
  echo '{"file":"music/track15.mp3","version":"'"$version"'","TAGv2Album":"Current"}'
} >bad.jsonl
tagdeck apply bad.jsonl; status
printf 'file,TAGv2Album,TAGv1Exists\nmusic/track13.mp3,CSV good,false\nmusic/track14.mp3,x,maybe\n' | tagdeck apply; status
for n in 06 07 08 09 11 12 13 14 15; do fields music/track$n.mp3 TAGv2Album; done
