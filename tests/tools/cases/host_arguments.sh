# Paths as the rest of the line (spaces kept) or as JSON strings; CR line ends dropped;
# dump and display; resize snaps back.
{ mpeg_audio 5000; re3v1_record 'T' 'Shown Artist' '' '' '' 1; } >'with space.mp3'
cp 'with space.mp3' 'quote".mp3'
printf '%s\r\n' 'display' 'call ReadRE3 with space.mp3' 'get TAGv1Artist' 'call ReadRE3 "quote\".mp3"' \
  'get Mp3FileSizeInBytes' 'display' 'resize 100 50' 'display' 'resize x 1' 'call ReadRE3' \
  'call ReadRE3 "bad json' 'new' 'dump' | tagdeck host
