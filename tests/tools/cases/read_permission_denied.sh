# A file that cannot be opened is error 70 and no record, for read, scan and badge; the
# readable file beside it still prints. Root opens any file whatever its mode, so as root the
# commands run as the unprivileged user 65534, from this folder and with a copy of the
# command (the build folder may be out of that user's reach).
mpeg_audio 1000 >open.mp3
mpeg_audio 1000 >locked.mp3
chmod 644 open.mp3
chmod 000 locked.mp3
if ((EUID == 0)); then
  cp "$TAGDECK" tagdeck-copy
  chmod 755 . tagdeck-copy
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups ./tagdeck-copy "$@"; }
else
  as_user() { tagdeck "$@"; }
fi
as_user read --json open.mp3 locked.mp3 >read.jsonl; status
cut -d , -f 1 read.jsonl
as_user scan --json locked.mp3 open.mp3 >scan.jsonl; status
cut -d , -f 1 scan.jsonl
as_user badge locked.mp3; status
