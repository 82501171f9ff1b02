#!/usr/bin/env bash
# The page of `tagdeck serve` in a real browser: headless Chromium driven by
# puppeteer-core, which this script installs from the npm registry into the build folder.
# Usage: serve_browser_test.sh PATH-TO-TAGDECK WORK-FOLDER [FILES]
#   FILES (default 40) files are made; with many, the page's load times are printed.
set -euo pipefail
tagdeck=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$2
files=${3:-40}
here=$(cd "$(dirname "$0")" && pwd)
chromium=${CHROMIUM:-$(command -v chromium || true)}
[[ -x $chromium ]] || { echo "chromium is missing (scripts/setup.sh installs it)" >&2; exit 1; }

mkdir -p "$work"
if [[ ! -d $work/node_modules/puppeteer-core ]]; then
  npm install --silent --no-audit --no-fund --prefix "$work" puppeteer-core@24 >/dev/null
fi

music=$(mktemp -d "${TMPDIR:-/tmp}/tagdeck-page.XXXXXX")
trap 'kill "$server" 2>/dev/null || true; rm -rf "$music"' EXIT
python3 - "$music" "$files" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
frame = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)
for n in range(count):
    sub = os.path.join(folder, "album%02d" % (n // 10))
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, "track%05d.mp3" % n), "wb") as out:
        out.write(frame * 8)
PY
"$tagdeck" save "$music"/album00/*.mp3 TAGv2Artist=Band >/dev/null 2>&1
for n in 0 1 2 3; do "$tagdeck" save "$music/album00/track0000$n.mp3" "TAGv2Title=Song $((4 - n))" >/dev/null 2>&1; done

fifo=$music/.address
mkfifo "$fifo"
"$tagdeck" serve --no-open "$music" >"$fifo" &
server=$!
read -r address <"$fifo"
NODE_PATH=$work/node_modules CHROMIUM=$chromium TAGDECK=$tagdeck MUSIC=$music SCREENSHOT=$work/serve.png \
  node "$here/serve_browser.cjs" "$address"
