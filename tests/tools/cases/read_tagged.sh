# Both tags built byte by byte; texts in the code page (0xE9 is é), the genre byte 17.
text_frame TIT2 $'Caf\xe9 Song' >f1
text_frame TPE1 'The Artist' >f2
text_frame TCON '(13)' >f3
comment_frame 'A comment' >f4
url_frame 'http://example.com/a=b' >f5
text_frame TRCK '7' >f6
text_frame TXXX 'kept out of the model' >f7
{
  re3v2_tag 30 f1 f2 f3 f4 f5 f6 f7
  mpeg_audio 20000
  re3v1_record $'Titl\xe9' 'Artist one' 'Album' '1999' 'Note' 17
} >tagged.mp3
tagdeck read tagged.mp3
tagdeck read --json tagged.mp3
