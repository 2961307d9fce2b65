#!/usr/bin/env bash
# The layer check passes on the tree and fails on a copy of it with an include planted that
# climbs: in each layer a file that includes a layer above it, and a viewer file that includes
# the line files. (tests/layer_build_test.sh plants climbs in the build.)
set -euo pipefail
source_dir=$1
check="$source_dir/.ci/check-layers"
"$check" "$source_dir/src" >/dev/null || { echo "the tree's own includes fail the check"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for plant in "text/numbers.hpp:run/settings.hpp" "platform/cp437.cpp:text/short_text.hpp" \
             "files/line_file.hpp:commit/own_names.hpp" "commit/own_file.hpp:host/drive_map.hpp" \
             "host/drive_map.hpp:bulletin/macros.hpp" "stats/history.hpp:run/driver.hpp" \
             "view/main.cpp:files/line_file.hpp"; do
  file=${plant%%:*}
  include=${plant#*:}
  rm -rf "$scratch/src"
  cp -R "$source_dir/src" "$scratch/src"
  printf '#include "%s"\n' "$include" >>"$scratch/src/$file"
  if output=$("$check" "$scratch/src" 2>&1); then
    echo "a planted include of $include in $file passed the check"
    exit 1
  fi
  if [[ $output != *"src/$file:"*"includes \"$include\""* ]]; then
    echo "the check did not name the planted include of $include in $file:"
    echo "$output"
    exit 1
  fi
done
echo "the check passes the tree and catches every planted climb"
