# Wrong command lines: status 2, one line on standard error, nothing on standard output.
tagdeck; status
tagdeck frobnicate x; status
tagdeck raed x.mp3; status
tagdeck --frobnicate read x; status
tagdeck read; status
tagdeck read --csv x.mp3; status
tagdeck save; status
tagdeck strip a.mp3 b.mp3; status
tagdeck genres extra; status
tagdeck badge; status
tagdeck --version; status
tagdeck --help >/dev/null; status
tagdeck read --help | head -2; status
