#!/usr/bin/env python3
"""Embedding TagDeck in Python: copy an MP3 file, save a title into the copy, then print the
copy's 42 properties as one JSON line, the same object as `tagdeck read --json COPY`.

    python3 examples/python/example.py samples/sample.mp3 /tmp/copy.mp3
"""
import json
import shutil
import sys

import tagdeck


def main(argv):
    if len(argv) != 3:
        print("usage: example.py SOURCE.mp3 COPY.mp3", file=sys.stderr)
        return 2
    source, copy = argv[1], argv[2]
    # The example writes into a copy, so the bundled sample stays as it is.
    shutil.copyfile(source, copy)

    events = []
    control = tagdeck.RE3()
    # A save reports its failure through the control's event instead of raising.
    control.on_serror = events.append
    try:
        control.ReadRE3(copy)
        control.TAGv2Title = "Example"
        control.TAGv1Title = "Example"
        control.SaveRE3()
    except tagdeck.Error as error:
        print(f"error {error.number}: {error.description}: {copy}", file=sys.stderr)
        return 1
    if events:
        print(f"sError {events[0]}: the save into {copy} failed", file=sys.stderr)
        return 1

    # tagdeck.read uses a fresh control: it shows what the file holds now.
    record = tagdeck.read(copy)
    # ensure_ascii writes a path byte that is not UTF-8 (a lone surrogate here) as \udcXX.
    print(json.dumps(record, separators=(",", ":")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
