# The facts come from the "fmt " chunk wherever it lies: a JUNK chunk before it changes only
# the file size. A RIFF file without a "fmt " chunk is error 13, as one that is not RIFF.
tail -c +13 "$FIXTURES/tone.wav" >tone.chunks
head -c 200000 /dev/zero >junk.body
riff_chunk JUNK junk.body >junk.chunk
riff_file junk.chunk tone.chunks >junk.wav
riff_file junk.chunk >formatless.wav
cp "$FIXTURES/tone.wav" .
tagdeck wav tone.wav junk.wav formatless.wav
status
