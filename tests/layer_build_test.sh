#!/usr/bin/env bash
# The build keeps the layers as the include check does: in a copy of the tree, the libraries of
# the lower layers and the viewer build, and each fails to build once an include that climbs is
# planted in one of its files (a source file or a header), naming the planted file as one it
# cannot find. Each header is also compiled on its own, so that a climb in one that no source
# of its layer includes (text/byte_mask.hpp) fails too. Arguments: the source directory, then
# the C++ compiler.
set -euo pipefail
source_dir=$1
compiler=${2:-c++}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=./bench -cf - . |
  tar -C "$scratch" -xf -
mkdir "$scratch/build"
cmake -S "$scratch" -B "$scratch/build" -DNOVLST_TESTS=OFF -DCMAKE_CXX_COMPILER="$compiler" \
  >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; exit 1; }

build() { cmake --build "$scratch/build" -j4 --target "$@" 2>&1; }

targets=(novlst_platform novlst_text novlst_text_headers novlst_files novlst_commit novlst_host
         novlst_view_lib)
output=$(build "${targets[@]}") || { echo "$output"; echo "the copy does not build as it is"; exit 1; }

for plant in "novlst_platform:platform/cp437.cpp:text/short_text.hpp" \
             "novlst_text:text/numbers.cpp:files/file_error.hpp" \
             "novlst_files:files/line_file.hpp:commit/own_names.hpp" \
             "novlst_text_headers:text/byte_mask.hpp:files/file_error.hpp" \
             "novlst_host:host/drive_map.cpp:stats/history.hpp" \
             "novlst_view_lib:view/bulletin_decoder.cpp:files/line_file.hpp"; do
  IFS=: read -r target file include <<<"$plant"
  cp "$scratch/src/$file" "$scratch/kept"
  printf '#include "%s"\n' "$include" >>"$scratch/src/$file"
  if output=$(build "$target"); then
    echo "$target built with an include of $include planted in $file"
    exit 1
  fi
  if [[ $output != *"$include"*"No such file"* ]]; then
    echo "$target failed to build, but not for want of the planted $include in $file:"
    echo "$output"
    exit 1
  fi
  cp "$scratch/kept" "$scratch/src/$file"
done
echo "each layer's library builds, and fails to once a planted include climbs"
