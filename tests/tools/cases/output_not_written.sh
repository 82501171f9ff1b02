# Data that cannot be written (a full disk) makes the command fail with a message.
mpeg_audio 3000 >song.mp3
tagdeck read --json song.mp3 >/dev/full; status
tagdeck genres >/dev/full; status
tagdeck read --json song.mp3 >/dev/null; status
