#!/usr/bin/env bash
# Builds the embedding examples (examples/cpp, examples/c, examples/python) against an
# installed TagDeck, runs each on copies of samples/sample.mp3 and checks that each prints
# the same record, as JSON, as the installed `tagdeck read --json COPY`.
#
#   bash scripts/check_examples.sh PREFIX BUILD_DIR
#
# PREFIX is where `cmake --install` put TagDeck; BUILD_DIR gets the examples' builds.
# TAGDECK_EXAMPLES="cpp c python" (the default) picks which examples run.
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 PREFIX BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=$(realpath -m -- "$1")
build=$(realpath -m -- "$2")
examples=${TAGDECK_EXAMPLES:-cpp c python}
sample=$root/samples/sample.mp3
tagdeck=$prefix/bin/tagdeck

die() {
  echo "check_examples: $*" >&2
  exit 1
}

[[ -x $tagdeck ]] || die "no installed command at $tagdeck (run cmake --install first)"
[[ -f $sample ]] || die "no sample at $sample"

# The library may sit in lib, lib64 or the multiarch folder, depending on GNUInstallDirs.
library_dirs=()
multiarch=$(gcc -print-multiarch 2>/dev/null || true)
for dir in lib lib64 ${multiarch:+lib/$multiarch}; do
  [[ -d $prefix/$dir ]] && library_dirs+=("$prefix/$dir")
done
((${#library_dirs[@]})) || die "no library folder under $prefix"
pkg_config_dirs=()
for dir in "${library_dirs[@]}" "$prefix/share"; do
  [[ -d $dir/pkgconfig ]] && pkg_config_dirs+=("$dir/pkgconfig")
done

join() {
  local IFS=:
  echo "$*"
}
LD_LIBRARY_PATH=$(join "${library_dirs[@]}")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
PKG_CONFIG_PATH=$(join "${pkg_config_dirs[@]}")${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
export LD_LIBRARY_PATH PKG_CONFIG_PATH
export CMAKE_PREFIX_PATH=$prefix${CMAKE_PREFIX_PATH:+:$CMAKE_PREFIX_PATH}

# Debian's layout (lib/python3/dist-packages) first, then the versioned ones.
python_dir=
for dir in "$prefix"/lib/python3/dist-packages "$prefix"/lib/python3*/site-packages \
  "$prefix"/lib/python3*/dist-packages "$prefix"/local/lib/python3*/dist-packages \
  "$prefix"/lib64/python3*/site-packages; do
  if [[ -f $dir/tagdeck/__init__.py || -f $dir/tagdeck.py ]]; then
    python_dir=$dir
    break
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build"
sample_sum=$(sha256sum <"$sample")
failures=()

# compare EXAMPLE OUTPUT EXPECTED: one line each, equal as JSON: same keys in the same
# order, values of the same JSON type and value, and the titles the example saved.
compare() {
  python3 - "$@" <<'EOF'
import json
import sys

example, output, expected = sys.argv[1:4]


def load(path, who):
    with open(path, encoding="utf-8", errors="surrogateescape") as stream:
        lines = stream.read().splitlines()
    if len(lines) != 1:
        sys.exit(f"{who} printed {len(lines)} lines, expected one JSON line")
    try:
        return json.loads(lines[0], object_pairs_hook=list)
    except json.JSONDecodeError as error:
        sys.exit(f"{who} printed a line that is not JSON ({error}): {lines[0][:200]}")


got = load(output, f"the {example} example")
want = load(expected, "tagdeck read --json")
problems = []
got_keys = [key for key, _ in got]
want_keys = [key for key, _ in want]
if got_keys != want_keys:
    missing = [key for key in want_keys if key not in got_keys]
    extra = [key for key in got_keys if key not in want_keys]
    problems.append(f"keys differ: missing {missing}, extra {extra}"
                    if missing or extra else f"keys in another order: {got_keys}")
# JSON types count: true is not 1, "64" is not 64.
wanted = dict(want)
for key, value in got:
    if key in wanted and (type(value), value) != (type(wanted[key]), wanted[key]):
        problems.append(f"{key}: {json.dumps(value)} where tagdeck read --json gives "
                        f"{json.dumps(wanted[key])}")
for key in ("TAGv2Title", "TAGv1Title"):
    if wanted.get(key) != "Example":
        problems.append(f"the copy's {key} is {json.dumps(wanted.get(key))}, not \"Example\": "
                        f"the save did not reach the file")
if problems:
    sys.exit("\n".join(problems))
EOF
}

# run_example NAME COMMAND...: runs the example on two copies, the second with a name that
# needs escaping in JSON, and compares each line with the installed command's.
run_example() {
  local name=$1
  shift
  local folder=$work/$name copy status
  mkdir -p "$folder"
  for copy in "$folder/copy.mp3" "$folder/"$'q"uote\\d \t\xc3\xa9.mp3'; do
    status=0
    "$@" "$sample" "$copy" >"$folder/output" 2>"$folder/errors" || status=$?
    if ((status != 0)); then
      echo "FAIL: the $name example exited with status $status on $copy:" >&2
      sed 's/^/  /' "$folder/errors" >&2
      failures+=("$name")
      return
    fi
    if ! "$tagdeck" read --json "$copy" >"$folder/expected" 2>"$folder/errors"; then
      echo "FAIL: tagdeck read --json could not read the $name example's copy $copy:" >&2
      sed 's/^/  /' "$folder/errors" >&2
      failures+=("$name")
      return
    fi
    if ! compare "$name" "$folder/output" "$folder/expected" 2>"$folder/differences"; then
      echo "FAIL: the $name example's line differs from tagdeck read --json for $copy:" >&2
      sed 's/^/  /' "$folder/differences" >&2
      failures+=("$name")
      return
    fi
  done
  echo "ok: $name example matches tagdeck read --json"
}

build_failed() {
  echo "FAIL: the $1 example does not build; log: $2" >&2
  tail -n 30 "$2" | sed 's/^/  /' >&2
  failures+=("$1")
}

for example in $examples; do
  case $example in
    cpp)
      log=$build/cpp-build.log
      if cmake -S "$root/examples/cpp" -B "$build/cpp" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$prefix" >"$log" 2>&1 &&
        cmake --build "$build/cpp" >>"$log" 2>&1; then
        run_example cpp "$build/cpp/tagdeck_example"
      else
        build_failed cpp "$log"
      fi
      ;;
    c)
      log=$build/c-build.log
      mkdir -p "$build/c"
      rm -f "$build/c/tagdeck_example"
      if make -C "$build/c" -f "$root/examples/c/Makefile" >"$log" 2>&1; then
        run_example c "$build/c/tagdeck_example"
      else
        build_failed c "$log"
      fi
      ;;
    python)
      if [[ -z $python_dir ]]; then
        echo "FAIL: no Python package tagdeck under $prefix (looked in lib/python3/dist-packages," \
          "lib/python3*/site-packages, lib/python3*/dist-packages)" >&2
        failures+=(python)
      else
        PYTHONPATH=$python_dir${PYTHONPATH:+:$PYTHONPATH} run_example python \
          python3 "$root/examples/python/example.py"
      fi
      ;;
    *)
      die "unknown example: $example (cpp, c or python)"
      ;;
  esac
done

[[ $(sha256sum <"$sample") == "$sample_sum" ]] || failures+=("the bundled sample changed")

if ((${#failures[@]})); then
  echo "check_examples: failed: ${failures[*]}" >&2
  exit 1
fi
echo "check_examples: every example prints what tagdeck read --json prints"
