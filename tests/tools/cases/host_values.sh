# Values travel as JSON: control characters and NUL escaped, the 42 keys of dump in published
# order; a save or strip of a missing file raises its sError event before the result line.
{ mpeg_audio 5000; re3v1_record 'T' 'A' $'Al\x01\x1f' '' '' 17; } >song.mp3
tagdeck host <<'COMMANDS' >results.jsonl
call ReadRE3 song.mp3
get TAGv1Album
put	TAGv2Title	"tab\tnul\u0000quote\"back\\slash\u00e9"
get TAGv2Title
get 0x4003000C
put TAGv1GenreIndex -32768
get TAGv1GenreIndex
put TAGv2Exists false
put TAGv1Exists "true"
dump
COMMANDS
head -n 9 results.jsonl
tail -n 1 results.jsonl | grep -o '"[A-Za-z0-9]*":' | tail -n +2 | tr -d '":' >keys
tagdeck typelib | sed -n 's/^  \(TAGv\|WAV\|Mp3\)\([A-Za-z0-9]*\)  .*read\/write.*/\1\2/p' | cmp - keys &&
  echo "dump: $(wc -l <keys) keys in published order"
printf '%s\n' 'call ReadRE3 gone.mp3' 'call SaveRE3' 'call RemoveRE3Tagv2' | tagdeck host
ls
