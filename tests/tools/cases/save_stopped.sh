# A save stopped at any moment leaves the file as it was or as the save makes it, never
# anything between. Stopped by SIGTERM, SIGINT or SIGHUP it removes its temporary file and
# exits with 128 + the signal; even SIGKILL, which nothing can catch, leaves the file whole
# and at most a hidden temporary that no scan takes for a track.
cp "$FIXTURES/tone.mp3" small.mp3
{ cat small.mp3; head -c 20000000 /dev/urandom; } >original.mp3
cp original.mp3 expected.mp3
tagdeck save expected.mp3 TAGv2Title=New TAGv1Title=New
old=$(cksum <original.mp3)
new=$(cksum <expected.mp3)

whole=0 left=0 statuses=()
moments=(0 0.01 0.02 0.03 0.05 0.08 0.12 0.2 0.3 0.5)
for signal in TERM INT HUP KILL; do
  for moment in "${moments[@]}"; do
    mkdir -p run && rm -rf run/* run/.[!.]* && cp original.mp3 run/song.mp3
    "$TAGDECK" save run/song.mp3 TAGv2Title=New TAGv1Title=New 2>/dev/null &
    sleep "$moment"
    kill -s "$signal" $! 2>/dev/null
    wait $!
    statuses+=("$signal:$?")
    now=$(cksum <run/song.mp3)
    [[ $now == "$old" || $now == "$new" ]] && ((whole += 1))
    [[ $signal != KILL ]] && ((left += $(ls -A run | wc -l) - 1))
  done
done
echo "whole after $whole of $((4 * ${#moments[@]})) stops"
echo "temporary files left by caught signals: $left"
printf '%s\n' "${statuses[@]}" | sort -u | grep -Ev '^[A-Z]+:0$'
tagdeck scan --json run | cut -d , -f 1
