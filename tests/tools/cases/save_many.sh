# save over several files: which arguments are files and which are assignments, a dry run,
# files that would not change, --keep-time, --jobs keeping the order, and --copy both ways.
for name in a b c; do mpeg_audio 1000 >$name.mp3; done
mpeg_audio 1000 >'TAGv2Title=odd.mp3'
mpeg_audio 1000 >'x=y'
titles() { for f in "$@"; do printf '%s: %s\n' "$f" "$(fields "$f" TAGv2Title)"; done; }

echo "-- assignments and files, in any order"
tagdeck save a.mp3 TAGv2Title=One b.mp3; status
titles a.mp3 b.mp3 c.mp3
echo "-- a file named like an assignment"
tagdeck save ./TAGv2Title=odd.mp3 TAGv2Album=Odd; status
tagdeck save TAGv2Album=Dash -- 'x=y'; status
fields 'TAGv2Title=odd.mp3' TAGv2Album
fields 'x=y' TAGv2Album
echo "-- a dry run lists the changes and writes nothing"
cp c.mp3 c.before
tagdeck save --dry-run a.mp3 c.mp3 TAGv2Title=Two TAGv1GenreIndex=20; status
cmp c.mp3 c.before && echo "c.mp3 untouched"
echo "-- a file that would get its own bytes again is left alone"
touch -d '2001-02-03 04:05:06' a.mp3
before=$(stat -c '%i %Y' a.mp3)
tagdeck save a.mp3 TAGv2Title=One; status
[[ $(stat -c '%i %Y' a.mp3) == "$before" ]] && echo "a.mp3: same inode and time"
echo "-- --keep-time"
tagdeck save -p a.mp3 TAGv2Title=Kept; status
stat -c '%y' a.mp3 | cut -c 1-19
echo "-- --jobs keeps the order of the files"
tagdeck save --jobs 3 a.mp3 missing1.mp3 b.mp3 missing2.mp3 c.mp3 TAGv2Artist=Band; status
echo "-- --copy"
tagdeck save a.mp3 TAGv2Title=Song TAGv2Artist=Band TAGv2Genre='(17)Rock' TAGv1Title=Old >/dev/null 2>&1
tagdeck save --copy v2-to-v1 a.mp3 TAGv1Album=Later 2>/dev/null
fields a.mp3 TAGv1Title TAGv1Artist TAGv1Album TAGv1GenreIndex
tagdeck save a.mp3 TAGv2Genre=jazz 2>/dev/null
tagdeck save --copy v2-to-v1 a.mp3 2>/dev/null
fields a.mp3 TAGv1GenreIndex
tagdeck save a.mp3 TAGv2Genre='My own' 2>/dev/null
tagdeck save --copy v2-to-v1 a.mp3 2>/dev/null
fields a.mp3 TAGv1GenreIndex
tagdeck save b.mp3 TAGv1Title='From one' TAGv1GenreIndex=9 TAGv2Genre=Keep 2>/dev/null
tagdeck save --copy v1-to-v2 b.mp3 2>/dev/null
fields b.mp3 TAGv2Title TAGv2Genre
tagdeck save b.mp3 TAGv1GenreIndex=200 TAGv2Genre=Keep 2>/dev/null
tagdeck save --copy v1-to-v2 b.mp3 2>/dev/null
fields b.mp3 TAGv2Genre
