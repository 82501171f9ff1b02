# A folder whose path is longer than the system takes is reported by its own path and
# reason, and the rest of the tree is scanned. Its long name shows here as LONG.
name=$(printf 'n%.0s' $(seq 1 200))
for top in first second; do
  mkdir -p "tree/$top"
  mpeg_audio 2000 >"tree/$top/near.mp3"
  (
    cd "tree/$top"
    for level in $(seq 1 21); do mkdir "$name" && cd "$name"; done
    mpeg_audio 2000 >deep.mp3
  )
done
tagdeck scan --json tree >records 2>messages
status
cut -d , -f 1 records
sed "s/$name/LONG/g" messages
