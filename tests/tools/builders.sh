# Byte builders and helpers for the tagdeck end-to-end cases. Every text argument is taken as
# file bytes (the runner sets LC_ALL=C, so lengths count bytes).

tagdeck() { "$TAGDECK" "$@"; }

# Raw bytes from hexadecimal pairs: hex 52 45 33 03
hex() {
  local byte
  for byte in "$@"; do printf "\\x$byte"; done
}

# A size in the tag's 7-bit groups, most significant group first.
size7() {
  local n=$1
  hex "$(printf %02X $(((n >> 21) & 127)))" "$(printf %02X $(((n >> 14) & 127)))" \
    "$(printf %02X $(((n >> 7) & 127)))" "$(printf %02X $((n & 127)))"
}

# frame CODE BODY-FILE: a frame header (flags 00 00) and the body.
frame() {
  printf '%s' "$1"
  size7 "$(wc -c <"$2")"
  hex 00 00
  cat "$2"
}

# text_frame CODE TEXT: encoding byte 0, then the text.
text_frame() {
  local body
  body=$(mktemp)
  { hex 00; printf '%s' "$2"; } >"$body"
  frame "$1" "$body"
  rm -f "$body"
}

# comment_frame TEXT: encoding 0, language "eng", empty description, the text.
comment_frame() {
  local body
  body=$(mktemp)
  { hex 00; printf 'eng'; hex 00; printf '%s' "$1"; } >"$body"
  frame COMM "$body"
  rm -f "$body"
}

# url_frame URL: encoding 0, empty description, the URL.
url_frame() {
  local body
  body=$(mktemp)
  { hex 00 00; printf '%s' "$1"; } >"$body"
  frame WXXX "$body"
  rm -f "$body"
}

# re3v2_tag PADDING FRAME-FILE...: the tag header ("RE3", version 3), the frames, zero padding.
re3v2_tag() {
  local padding=$1
  shift
  local size=$padding file
  for file in "$@"; do size=$((size + $(wc -c <"$file"))); done
  printf 'RE3'
  hex 03 00 00
  size7 "$size"
  cat "$@"
  head -c "$padding" /dev/zero
}

# mpeg_audio BYTES: MPEG 1 layer 3, 128 kbit/s, 44100 Hz, joint stereo, original; then zeros.
mpeg_audio() {
  hex FF FB 90 64
  head -c $(($1 - 4)) /dev/zero
}

# le32 N: a 32-bit number, least significant byte first.
le32() {
  hex "$(printf %02X $(($1 & 255)))" "$(printf %02X $((($1 >> 8) & 255)))" \
    "$(printf %02X $((($1 >> 16) & 255)))" "$(printf %02X $((($1 >> 24) & 255)))"
}

# riff_chunk ID BODY-FILE: the id, the body's size, the body, and a pad byte after an odd one.
riff_chunk() {
  local size
  size=$(wc -c <"$2")
  printf '%s' "$1"
  le32 "$size"
  cat "$2"
  ((size % 2 == 0)) || hex 00
}

# riff_file CHUNKS-FILE...: "RIFF", the length of the rest, "WAVE", then the chunks.
riff_file() {
  printf 'RIFF'
  le32 $(($(cat "$@" | wc -c) + 4))
  printf 'WAVE'
  cat "$@"
}

# re3v1_record TITLE ARTIST ALBUM YEAR COMMENT GENRE-CODE: the 128-byte record, space padded.
re3v1_record() {
  printf 'TAG%-30.30s%-30.30s%-30.30s%-4.4s%-30.30s' "$1" "$2" "$3" "$4" "$5"
  hex "$(printf %02X "$6")"
}

# nul_padded TEXT WIDTH: the text (no longer than the width), then NULs to the width.
nul_padded() {
  printf '%s' "$1"
  head -c $(($2 - ${#1})) /dev/zero
}

# re3v1_track_record TITLE COMMENT TRACK GENRE-CODE: the record as other programs write it with a
# track number: fields padded with NULs, a comment of 28 bytes, a NUL, then the track byte.
re3v1_track_record() {
  printf 'TAG'
  nul_padded "$1" 30
  nul_padded Artist 30
  nul_padded Album 30
  nul_padded 1999 4
  nul_padded "$2" 28
  hex 00 "$(printf %02X "$3")" "$(printf %02X "$4")"
}

# The bytes of a region counted from the file's end, in hexadecimal: tail_bytes FILE OFFSET-FROM-END LENGTH
tail_bytes() {
  tail -c "$2" "$1" | head -c "$3" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
  echo
}

# The bytes of a region counted from the file's start, in hexadecimal: bytes_at FILE OFFSET LENGTH
bytes_at() {
  tail -c +$(($2 + 1)) "$1" | head -c "$3" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
  echo
}

# fields FILE NAME...: ReadRE3 in the host, then one "NAME value" line per property.
fields() {
  local file=$1
  shift
  paste -d ' ' <(printf '%s\n' "$@") \
    <({ printf 'call ReadRE3 %s\n' "$file"; printf 'get %s\n' "$@"; } | tagdeck host | tail -n +2 |
      sed 's/^{"value":\(.*\)}$/\1/')
}

# Prints the exit status of the command before it, for cases that run several commands.
status() { echo "status $?"; }
