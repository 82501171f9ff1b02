# A path that is not UTF-8 still gives a JSON line (with replacement characters).
mpeg_audio 999 >$'bad\xff.mp3'
tagdeck read --json $'bad\xff.mp3' | cut -c 1-40
