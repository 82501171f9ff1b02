#!/usr/bin/env bash
# The shared library exports the tagdeck_ C names and the public C++ API, nothing else:
# no symbol of an internal namespace, none of the standard library's.
# Usage: bash tests/exports/check_exports.sh path/to/libtagdeck.so.1
set -euo pipefail
library=${1:?usage: check_exports.sh LIBRARY}

internal='^(tagdeck::(platform|frames|tagv2|audio|control|cli)::|.*\(anonymous namespace\))'
public='^(tagdeck_[a-z_]+$|tagdeck::|typeinfo for tagdeck::|typeinfo name for tagdeck::|vtable for tagdeck::)'

status=0
c_names=0
while IFS= read -r symbol; do
  if [[ $symbol =~ $internal || ! $symbol =~ $public ]]; then
    echo "exported but not public: $symbol" >&2
    status=1
  fi
  [[ $symbol == tagdeck_* ]] && c_names=$((c_names + 1))
done < <(nm -D --defined-only --demangle "$library" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }')

if ((c_names == 0)); then
  echo "no tagdeck_ C names exported" >&2
  status=1
fi
exit $status
