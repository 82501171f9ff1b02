#!/usr/bin/env bash
# Checks completion/tagdeck.bash by simulating what bash hands a completion function:
# COMP_WORDS split as readline splits them (at blanks and at "="), COMP_CWORD the word
# under the cursor. Exits non-zero when any expectation fails.
# No errexit: bash runs completion functions without it, and so does this test.
set -o pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script=${1:-$here/../../completion/tagdeck.bash}

# shellcheck source=/dev/null
source "$script"

failures=0

# complete WORD... : runs the completion with the cursor on the last word; result in $got.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tagdeck
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ' -)
}

# expect_exactly "WANTED (sorted, space-separated)" WORD...
expect_exactly() {
  local wanted=$1
  shift
  complete_words "$@"
  if [[ $got != "$wanted" ]]; then
    echo "FAIL: [$*] gave [$got], expected [$wanted]" >&2
    failures=$((failures + 1))
  fi
}

# expect_includes "WANTED..." WORD... : every wanted candidate is offered.
expect_includes() {
  local wanted=$1 one
  shift
  complete_words "$@"
  for one in $wanted; do
    if [[ " $got " != *" $one "* ]]; then
      echo "FAIL: [$*] gave [$got], which lacks [$one]" >&2
      failures=$((failures + 1))
    fi
  done
}

# expect_excludes "UNWANTED..." WORD...
expect_excludes() {
  local unwanted=$1 one
  shift
  complete_words "$@"
  for one in $unwanted; do
    if [[ " $got " == *" $one "* ]]; then
      echo "FAIL: [$*] gave [$got], which should not hold [$one]" >&2
      failures=$((failures + 1))
    fi
  done
}

# The file checks run in a folder of their own, so only these files can match.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch song.mp3 LOUD.MP3 take.wav notes.txt report.csv edits.jsonl
mkdir music

# Subcommands.
expect_exactly "apply badge frames genres host picture read save scan serve strip typelib wav" tagdeck ""
expect_exactly "apply" tagdeck a
expect_exactly "save scan serve strip" tagdeck s
expect_exactly "serve" tagdeck se
expect_exactly "save" tagdeck sa
expect_exactly "--help --version -h" tagdeck -
expect_exactly "" tagdeck nosuch ""

# Options of each subcommand.
expect_exactly "--fields --help --json" tagdeck read --
expect_exactly "--copy --dry-run --genre --help --jobs --keep-time --replace-tag" tagdeck save --
expect_exactly "--dry-run --help --jobs --keep-time --replace-tag" tagdeck apply --
expect_exactly "--csv --fields --help --jobs --json" tagdeck scan --
expect_exactly "--fields --help --jobs" tagdeck scan --csv --
# An option once, in either spelling.
expect_exactly "--copy --genre --help --jobs --keep-time --replace-tag -h -p" tagdeck save -n -
expect_exactly "--dry-run --help --jobs --replace-tag -h -n" tagdeck apply --keep-time -
expect_exactly "--help --jobs --keep-time --replace-tag" tagdeck apply -n --dry-run --
expect_exactly "--help --output" tagdeck badge --
expect_exactly "--help --json" tagdeck frames --
expect_exactly "--help --output --type" tagdeck picture --
expect_exactly "back band" tagdeck picture --type b
expect_exactly "--help --no-open --port" tagdeck serve --
expect_exactly "--help --port -h" tagdeck serve --no-open -
expect_exactly "--help" tagdeck strip --
expect_exactly "--help -h" tagdeck host -
expect_exactly "--help -h" tagdeck typelib -

# Files where files go: the expected kind first, folders too.
expect_exactly "LOUD.MP3 music song.mp3" tagdeck read ""
expect_exactly "song.mp3" tagdeck read so
expect_exactly "LOUD.MP3 music song.mp3" tagdeck frames ""
expect_exactly "music take.wav" tagdeck wav ""
expect_exactly "LOUD.MP3 music song.mp3 take.wav" tagdeck scan --jobs 2 ""
expect_exactly "LOUD.MP3 music song.mp3" tagdeck save ""
expect_exactly "LOUD.MP3 music song.mp3" tagdeck save --genre Rock ""
expect_exactly "notes.txt" tagdeck badge song.mp3 -o no
expect_exactly "notes.txt" tagdeck read no
expect_exactly "" tagdeck strip song.mp3 ""
expect_exactly "" tagdeck scan --jobs ""
expect_exactly "" tagdeck save --jobs ""
expect_exactly "" tagdeck apply --jobs ""

# apply: one file of records, JSON Lines or CSV.
expect_exactly "edits.jsonl music report.csv" tagdeck apply ""
expect_exactly "report.csv" tagdeck apply -n --jobs 2 re
expect_exactly "notes.txt" tagdeck apply no
expect_exactly "" tagdeck apply report.csv ""

# serve: one folder, after the port if there is one.
mkdir music/live
expect_exactly "music" tagdeck serve ""
expect_exactly "music" tagdeck serve mu
expect_exactly "music/live" tagdeck serve music/
expect_exactly "" tagdeck serve --port ""
expect_exactly "music" tagdeck serve --port 8080 ""
expect_exactly "music" tagdeck serve --port = 0 --no-open ""
expect_exactly "" tagdeck serve music ""
expect_exactly "" tagdeck serve no

# host reads standard input; typelib and genres take no arguments.
expect_exactly "" tagdeck host ""
expect_exactly "" tagdeck typelib ""
expect_exactly "" tagdeck genres ""

# Property names as NAME= after `save FILE`.
expect_exactly "TAGv2Title= TAGv2Track=" tagdeck save song.mp3 TAGv2T
expect_exactly "Mp3FileLenght= Mp3FileLenghtInSeconds= Mp3FileSize= Mp3FileSizeInBytes=" \
  tagdeck save song.mp3 Mp3File
expect_exactly "TAGv1Genre= TAGv1GenreIndex=" tagdeck save song.mp3 --genre Rock TAGv1Ge
expect_exactly "TAGv2Track=" tagdeck save song.mp3 TAGv2Title = Intro TAGv2T
complete_words tagdeck save song.mp3 ""
count=${#COMPREPLY[@]}
if ((count != 42)); then
  echo "FAIL: [tagdeck save song.mp3 ''] offered $count names, expected 42" >&2
  failures=$((failures + 1))
fi
expect_exactly "" tagdeck save song.mp3 NoSuch
expect_exactly "TAGv2Title= TAGv2Track=" tagdeck save TAGv2T
expect_exactly "TAGv2Album=" tagdeck save -n --jobs 2 song.mp3 TAGv2Al

# save takes several files, among the assignments; after "--" everything is a file.
expect_exactly "LOUD.MP3" tagdeck save song.mp3 LO
expect_exactly "LOUD.MP3" tagdeck save song.mp3 TAGv2Title = Intro LO
expect_exactly "LOUD.MP3 music song.mp3" tagdeck save -- ""
expect_exactly "" tagdeck save song.mp3 -- TAGv2T
expect_exactly "LOUD.MP3 music song.mp3" tagdeck save --copy v2-to-v1 ""

# --copy and its two directions.
expect_exactly "v1-to-v2 v2-to-v1" tagdeck save --copy ""
expect_exactly "v2-to-v1" tagdeck save song.mp3 --copy v2
expect_exactly "v1-to-v2" tagdeck save song.mp3 --copy = v1
expect_exactly "--genre --help --jobs" tagdeck save --copy v1-to-v2 -n -p --replace-tag --

# --fields: property names, a comma-separated list that goes on after the names given.
expect_exactly "TAGv2Title TAGv2Track" tagdeck read --fields TAGv2T
expect_exactly "TAGv2Title,TAGv2Album TAGv2Title,TAGv2Artist" tagdeck read --fields TAGv2Title,TAGv2A
expect_exactly "TAGv2Title,Mp3CRC,Mp3Channels TAGv2Title,Mp3CRC,Mp3Copyright" tagdeck scan --csv --fields TAGv2Title,Mp3CRC,Mp3C
expect_exactly "" tagdeck read --fields TAGv2Title,TAGv2Ti
expect_exactly "TAGv2Title" tagdeck scan --fields = TAGv2Ti
expect_exactly "LOUD.MP3 music song.mp3" tagdeck read --fields TAGv2Title ""
complete_words tagdeck scan --fields ""
if ((${#COMPREPLY[@]} != 42)); then
  echo "FAIL: [--fields ''] offered ${#COMPREPLY[@]} names, expected 42" >&2
  failures=$((failures + 1))
fi
expect_exactly "true" tagdeck save song.mp3 TAGv1Exists = t
expect_exactly "false true" tagdeck save song.mp3 TAGv2Exists =

# Genre names after --genre, in any letter case.
expect_exactly "Rock Rock\\ \\&\\ Roll" tagdeck save song.mp3 --genre Ro
expect_exactly "Rock Rock\\ \\&\\ Roll" tagdeck save song.mp3 --genre ro
expect_includes "Classic\\ Rock" tagdeck save song.mp3 --genre Cl
expect_exactly "Rock Rock\\ \\&\\ Roll" tagdeck save song.mp3 --genre = Ro
expect_exactly "Classic\\ Rock" tagdeck save song.mp3 --genre "Classic\\ R"
expect_excludes "Blues" tagdeck save song.mp3 --genre Ro
complete_words tagdeck save song.mp3 --genre ""
if ((${#COMPREPLY[@]} != 148)); then
  echo "FAIL: [--genre ''] offered ${#COMPREPLY[@]} genres, expected 148" >&2
  failures=$((failures + 1))
fi

# Without "=" in COMP_WORDBREAKS the whole word is replaced, so candidates carry the name.
COMP_WORDBREAKS=${COMP_WORDBREAKS//=/}
expect_exactly "TAGv1Exists=true" tagdeck save song.mp3 TAGv1Exists=t
expect_exactly "--genre=Rock --genre=Rock\\ \\&\\ Roll" tagdeck save song.mp3 --genre=Ro
expect_exactly "--copy=v1-to-v2" tagdeck save song.mp3 --copy=v1
expect_exactly "--fields=TAGv2Title,TAGv2Track" tagdeck read --fields=TAGv2Title,TAGv2Tr

if ((failures)); then
  echo "completion_test: $failures check(s) failed" >&2
  exit 1
fi
echo "completion_test: all checks passed"
