# A missing file and a folder are error lines; the files around them still print.
mpeg_audio 1000 >one.mp3
mpeg_audio 2048 >two.mp3
mkdir folder.mp3
tagdeck read --json one.mp3 missing.mp3 folder.mp3 two.mp3
