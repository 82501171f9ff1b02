# frames lists every frame of the RE3v2 tag in stored order, with its flags, stored size and
# content by kind, and the RE3v1 record's track; --json gives one line a file.
text_frame TIT2 'Title' >f1
{ hex 00; printf 'MOOD'; hex 00; printf 'calm'; } >body; frame TXXX body >f2
{ hex 00; printf 'eng'; printf 'note'; hex 00; printf 'said'; } >body; frame COMM body >f3
{ hex 00; printf 'image/png'; hex 00 03; printf 'cover'; hex 00; head -c 300 /dev/zero; } >body; frame APIC body >f4
{ printf 'PRIV'; size7 5; hex 40 00; printf 'owner'; } >f5
{ printf 'TALB'; size7 3; hex 00 40; hex 01 02 03; } >f6
re3v2_tag 20 f1 f2 f3 f4 f5 f6 >tag.bin
{ cat tag.bin; mpeg_audio 2000; re3v1_track_record 'Title' 'Comment' 7 17; } >rich.mp3
{ printf 'RE3'; hex 02 00 00; size7 9; printf 'TT2'; hex 00 00 03 00; printf 'Tw'; } >two.mp3
mpeg_audio 2000 >>two.mp3
mpeg_audio 2000 >bare.mp3
{ mpeg_audio 2000; re3v1_record Title Artist Album 1999 Comment 17; } >plain.mp3
tagdeck frames rich.mp3 two.mp3 bare.mp3
tagdeck frames --json rich.mp3 two.mp3 bare.mp3 plain.mp3
tagdeck frames missing.mp3; status
