#!/usr/bin/env bash
# The Windows part of CI: installs the cross compiler, Wine and GoogleTest's sources when they
# are missing (Debian packages, as root), runs the windows workflow (cross build, every test
# under Wine, the zip package) and checks the zip: the programs and documents it must hold,
# no DLL of the toolchain needed, and the unpacked viewer runs.
set -euo pipefail
cd "$(dirname "$0")/.."

needed=(g++-mingw-w64-x86-64-posix wine wine64 googletest)
missing=()
for package in "${needed[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q ' installed$'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "windows.sh: missing packages ${missing[*]}; install them as root" >&2
    exit 1
  fi
  echo "windows.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake --workflow --preset windows

failures=0
pass() { printf 'ok:   %s\n' "$1"; }
fail() {
  printf 'FAIL: %s\n' "$1" >&2
  failures=$((failures + 1))
}

build=build/windows
version=$(sed -n 's/^project(novlst VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="novlst-${version}-win64"
zip="$build/$name.zip"
if [[ -z "$version" || ! -f "$zip" ]]; then
  echo "FAIL: no package $zip after the windows workflow" >&2
  exit 1
fi
pass "built $zip"

expected=(novlst.exe novlst-view.exe README.md LICENSE)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$zip" "$scratch"
for entry in "${expected[@]}"; do
  if [[ -f "$scratch/$name/$entry" ]]; then
    pass "$name/$entry is in the package"
  else
    fail "$name/$entry is missing from the package"
  fi
done

# A bare Windows has its system DLLs only: the toolchain's own must be linked in.
for program in "$scratch/$name"/*.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | paste -sd ' ')
  if grep -qiE 'libstdc\+\+|libgcc|libwinpthread' <<<"$dlls"; then
    fail "$(basename "$program") needs toolchain DLLs: $dlls"
  else
    pass "$(basename "$program") needs only $dlls"
  fi
done

shown=$(cmake/wine-run.sh "$PWD/$build/wine-prefix" "$scratch/$name/novlst-view.exe" --version)
if [[ "$shown" == "novlst-view $version" ]]; then
  pass "the unpacked novlst-view.exe runs under Wine: $shown"
else
  fail "the unpacked novlst-view.exe printed '$shown'"
fi

if ((failures > 0)); then
  echo "windows.sh: $failures check(s) failed" >&2
  exit 1
fi
