# A title the code page cannot hold goes to the file as UTF-16 (encoding 1, FF FE, UTF-16LE,
# two zero bytes) and reads back unchanged, also after a save that edits another property.
mpeg_audio 5000 >song.mp3
tagdeck save song.mp3 'TAGv2Title=日本語'; status
fields song.mp3 TAGv2Title
echo "title frame: $(bytes_at song.mp3 10 21)"
tagdeck save song.mp3 TAGv2Artist=Band; status
fields song.mp3 TAGv2Title TAGv2Artist
echo "title frame: $(bytes_at song.mp3 10 21)"
