# A save on eight threads stopped at any moment removes every temporary file its threads
# made, leaves each file as it was or as the save makes it, and exits with 128 + the signal.
# The moments vary by the work the shell does before the signal, not by time.
{ cat "$FIXTURES/tone.mp3"; head -c 400000 /dev/urandom; } >original.mp3
cp original.mp3 expected.mp3
tagdeck save expected.mp3 TAGv2Title=New
old=$(cksum <original.mp3)
new=$(cksum <expected.mp3)

whole=0 files=0 left=0 statuses=()
for moment in 0 1 2 3 5 8 13 21 34 55 89 144; do
  mkdir -p run && rm -rf run/* run/.[!.]*
  for i in $(seq 1 40); do cp original.mp3 "run/song$i.mp3"; done
  "$TAGDECK" save --jobs 8 run/*.mp3 TAGv2Title=New 2>/dev/null &
  # The first temporary file shows the threads at work; then the shell counts to the moment.
  for ((poll = 0; moment > 0 && poll < 100000; poll++)); do
    compgen -G 'run/.*.tagdeck-*' >/dev/null && break
  done
  for ((count = 0; count < moment * 50; count++)); do :; done
  kill -s INT $! 2>/dev/null
  wait $!
  statuses+=("INT:$?")
  for file in run/*.mp3; do
    now=$(cksum <"$file")
    [[ $now == "$old" || $now == "$new" ]] && ((whole += 1))
    ((files += 1))
  done
  ((left += $(find run -name '.*.tagdeck-*' | wc -l)))
done
echo "whole: $whole of $files files"
echo "temporary files left: $left"
printf '%s\n' "${statuses[@]}" | sort -u | grep -Ev '^[A-Z]+:0$'
