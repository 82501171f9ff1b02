# Size texts take the decimal separator of the locale that LC_ALL, LC_NUMERIC or LANG select
# (in that order of precedence); "." in C and POSIX and for a locale that is not installed.
export LOCPATH=$PWD/locales
mkdir -p "$LOCPATH"
localedef -i de_DE -f UTF-8 "$LOCPATH/de_DE.UTF-8" || echo "could not build the de_DE locale"
mpeg_audio 3500000 >big.mp3
head -c 2000 "$FIXTURES/voice.wav" >short.wav
for selection in LC_ALL=de_DE.UTF-8 LC_NUMERIC=de_DE.UTF-8 LANG=de_DE.UTF-8 \
  'LANG=de_DE.UTF-8 LC_NUMERIC=POSIX' 'LC_NUMERIC=de_DE.UTF-8 LC_ALL=C' 'LANG=C' LC_ALL=xx_XX.UTF-8; do
  # shellcheck disable=SC2086
  sizes=$(env -u LC_ALL -u LC_NUMERIC -u LANG $selection "$TAGDECK" read --json big.mp3 |
    grep -o '"Mp3FileSize":"[^"]*"')
  # shellcheck disable=SC2086
  sizes+=" $(env -u LC_ALL -u LC_NUMERIC -u LANG $selection "$TAGDECK" wav --json short.wav |
    grep -o '"WAVFileSize":"[^"]*"')"
  echo "$selection: $sizes"
done
