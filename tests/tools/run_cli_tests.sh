#!/usr/bin/env bash
# End-to-end tests of the tagdeck command: each cases/NAME.sh runs in a fresh folder and its
# standard output, standard error (when cases/NAME.err exists) and exit status (cases/NAME.status,
# else 0) must match byte for byte.
# Usage: bash tests/tools/run_cli_tests.sh PATH-TO-TAGDECK [CASE-NAME...]
set -uo pipefail

if (($# < 1)); then
  echo "usage: $0 PATH-TO-TAGDECK [CASE-NAME...]" >&2
  exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
TAGDECK=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
export TAGDECK
export LC_ALL=C

if [[ ! -x $TAGDECK ]]; then
  echo "not an executable: $TAGDECK" >&2
  exit 2
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tagdeck-cli-tests.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# Temporary files of the cases and their helpers stay inside the scratch folder too.
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"

# Real audio, made once per run and copied by the cases that use it; -R makes sox's dither
# repeatable, so the fixtures are the same bytes on every run.
FIXTURES=$scratch/fixtures
export FIXTURES
mkdir -p "$FIXTURES"
if ! sox -R -n -r 44100 -c 2 -b 16 "$FIXTURES/tone.wav" synth 2 sine 440 ||
  ! sox -R -n -r 8000 -c 1 -b 16 "$FIXTURES/voice.wav" synth 1 sine 330 ||
  ! lame --silent -b 128 "$FIXTURES/tone.wav" "$FIXTURES/tone.mp3"; then
  echo "could not make the audio fixtures with sox and lame" >&2
  exit 1
fi

if (($# > 0)); then
  cases=()
  for name in "$@"; do cases+=("$here/cases/$name.sh"); done
else
  cases=("$here"/cases/*.sh)
fi

passed=0
failed=0
for case_script in "${cases[@]}"; do
  name=$(basename "$case_script" .sh)
  expected=${case_script%.sh}
  work=$scratch/work/$name
  mkdir -p "$work"
  (cd "$work" && bash -c 'source "$1" && source "$2"' _ "$here/builders.sh" "$case_script") \
    >"$scratch/$name.out" 2>"$scratch/$name.err"
  status=$?

  want_status=0
  [[ -f $expected.status ]] && want_status=$(<"$expected.status")
  problems=()
  if ! cmp -s "$expected.out" "$scratch/$name.out"; then
    problems+=("standard output differs:
$(diff "$expected.out" "$scratch/$name.out" | head -40)")
  fi
  if [[ -f $expected.err ]] && ! cmp -s "$expected.err" "$scratch/$name.err"; then
    problems+=("standard error differs:
$(diff "$expected.err" "$scratch/$name.err" | head -40)")
  fi
  if [[ $status != "$want_status" ]]; then
    problems+=("exit status $status, expected $want_status; standard error:
$(head -20 "$scratch/$name.err")")
  fi

  if ((${#problems[@]} == 0)); then
    echo "PASS $name"
    passed=$((passed + 1))
  else
    echo "FAIL $name"
    printf '%s\n' "${problems[@]}" | sed 's/^/    /'
    failed=$((failed + 1))
  fi
done

echo "$passed passed, $failed failed"
((failed == 0))
