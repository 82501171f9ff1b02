# A folder that may not be read is reported by its own path, error 70, and the rest of the
# tree is scanned. Root reads any folder, so as root the scan runs as the unprivileged user
# 65534, with a copy of the command (the build folder may be out of that user's reach).
mkdir -p tree/open tree/locked
mpeg_audio 1000 >tree/open/a.mp3
mpeg_audio 1000 >tree/locked/b.mp3
chmod 755 . tree tree/open
chmod 644 tree/open/a.mp3
chmod 000 tree/locked
if ((EUID == 0)); then
  cp "$TAGDECK" tagdeck-copy
  chmod 755 tagdeck-copy
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups ./tagdeck-copy "$@"; }
else
  as_user() { tagdeck "$@"; }
fi
as_user scan --json tree >scan.jsonl; status
cut -d , -f 1 scan.jsonl
chmod 755 tree/locked
