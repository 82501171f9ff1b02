# A save removes what stopped saves left in the folders it writes: files named as its
# temporary files, regular and the user's own, changed more than a day ago. Anything else
# stays: a fresh one (a save may be running), one named otherwise, a folder so named.
mkdir run
mpeg_audio 2000 >run/song.mp3
for name in .a.mp3.tagdeck-Ab12Cd .b.mp3.tagdeck-XyZ789 .c.mp3.tagdeck-abc .d.mp3.tagdeck-abcdef.mp3 e.mp3.tagdeck-abcdef; do
  echo left >"run/$name"
done
mkdir run/.f.mp3.tagdeck-FOLDER
echo fresh >run/.g.mp3.tagdeck-Fresh1
touch -d '2 days ago' run/.[a-f]* run/e.mp3.tagdeck-abcdef
tagdeck save run/song.mp3 TAGv2Title=New
status
ls -A run
tagdeck save run/song.mp3 TAGv2Title=Newer
status
