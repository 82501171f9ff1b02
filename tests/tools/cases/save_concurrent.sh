# Saves of one file from several processes at once end with one whole save: its RE3v2 tag and
# its RE3v1 record come from the same save. A scan beside running saves reads every file
# before or after a save, never half of one.
cp "$FIXTURES/tone.mp3" song.mp3
agreeing=0
for round in $(seq 1 30); do
  for writer in A B C; do
    "$TAGDECK" save song.mp3 "TAGv2Title=$writer$round" "TAGv1Title=$writer$round" &
  done
  wait
  tagdeck read --json song.mp3 | python3 -c '
import json, sys
record = json.load(sys.stdin)
sys.exit(0 if record["TAGv1Title"] == record["TAGv2Title"] else 1)' && ((agreeing += 1))
done
echo "rounds ending with one whole save: $agreeing of 30"

mkdir tree
for n in 1 2 3 4; do cp "$FIXTURES/tone.mp3" "tree/$n.mp3"; done
(
  for value in $(seq 1 40); do
    for n in 1 2 3 4; do "$TAGDECK" save "tree/$n.mp3" "TAGv2Title=t$value" "TAGv1Title=t$value"; done
  done
) &
saver=$!
torn=0 records=0
while kill -0 "$saver" 2>/dev/null; do
  tagdeck scan --json tree >scan.jsonl
  counts=$(python3 -c '
import json, sys
records = [json.loads(line) for line in open("scan.jsonl")]
torn = sum(1 for r in records if r["TAGv1Title"] != r["TAGv2Title"])
print(len(records), torn)')
  records=$((records + ${counts% *})) torn=$((torn + ${counts#* }))
done
wait "$saver"
((records > 0)) && echo "records torn by a running save: $torn"
ls -A tree
