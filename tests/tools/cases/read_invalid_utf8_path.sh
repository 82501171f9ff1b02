# A path that is not UTF-8 gives a JSON line whose file field escapes each stray byte as
# \udcXX, which Python's surrogateescape turns back into the same bytes: the name opens.
mpeg_audio 999 >$'bad\xff.mp3'
tagdeck read --json $'bad\xff.mp3' | cut -c 1-40
tagdeck scan --json . | python3 -c '
import json, os, sys
record = json.loads(sys.stdin.readline())
print(repr(record["file"]), os.path.exists(os.fsencode(record["file"])))'
# apply reads the escape back as the byte: the record reaches the file.
tagdeck scan --json . | sed 's/"TAGv2Title":""/"TAGv2Title":"Found again"/' | tagdeck apply 2>&1
tagdeck read --json --fields TAGv2Title $'bad\xff.mp3' | cut -d , -f 2
