# A file of MPEG audio only: no RE3v2 tag, no RE3v1 record, MPEG facts from the first header.
mpeg_audio 3500000 >plain.mp3
tagdeck read plain.mp3
tagdeck read --json plain.mp3
