#!/usr/bin/env bash
# The Windows part of CI: installs the cross compiler, Wine and GoogleTest's sources when they
# are missing (Debian packages, as root), runs the windows workflow (cross build, every test
# under Wine, the zip package) and checks the zip: the programs and documents it must hold
# (the manual pages as styled HTML, README.txt and run-sample.cmd with CR LF line ends, both
# sample boards), no DLL of the toolchain needed, and the unpacked viewer runs. Then the
# sample boards run under Wine and on Linux must write the same bytes and say the same, with
# CR LF line ends under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

needed=(g++-mingw-w64-x86-64-posix wine wine64 googletest mandoc)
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

failures=0
pass() { printf 'ok:   %s\n' "$1"; }
fail() {
  printf 'FAIL: %s\n' "$1" >&2
  failures=$((failures + 1))
}

# Wine now and then fails to start a process on a loaded machine: the test ends at once with
# no output, before the program ran (once in CI, in 0.01 s where no test under Wine takes less
# than 0.04 s). So the windows test preset runs a failed test once more; a test that fails
# twice still fails the workflow. Each test that needed the second run is named here, and its
# first run's output stays in the log above.
workflow_log=$(mktemp)
if ! cmake --workflow --preset windows 2>&1 | tee "$workflow_log"; then
  rm -f "$workflow_log"
  exit 1
fi
retried=$(sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) \.*\*\*\*\(Failed\|Exception\|Timeout\).*$/\1/p' \
  "$workflow_log" | sort -u)
rm -f "$workflow_log"
for test in $retried; do
  printf 'note: %s failed its first run under Wine and passed the second\n' "$test" >&2
done

build=build/windows
version=$(sed -n 's/^project(novlst VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="novlst-${version}-win64"
zip="$build/$name.zip"
if [[ -z "$version" || ! -f "$zip" ]]; then
  echo "FAIL: no package $zip after the windows workflow" >&2
  exit 1
fi
pass "built $zip"

expected=(novlst.exe novlst-view.exe README.txt LICENSE novlst.html novlst-view.html
  run-sample.cmd examples/NOVLST.CFG examples/board/PCBOARD.DAT
  examples/dos-board/Pcb/NOVLST/NOVLST.CFG)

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

# The manual pages, made from man/ at build time, are whole HTML pages of their own program,
# with the stylesheet for reading in their head.
for page in novlst novlst-view; do
  html="$scratch/$name/$page.html"
  if [[ -f "$html" ]] && grep -q '<html' "$html" && grep -q '</html>' "$html" &&
    grep -qi "<title>${page^^}(1)</title>" "$html"; then
    pass "$name/$page.html is the manual page of $page"
  else
    fail "$name/$page.html is no HTML manual page of $page"
  fi
  head=$(sed -n '1,/<\/head>/p' "$html")
  if [[ $head == *"$(head -n 1 docs/windows/manual.css)"* ]]; then
    pass "$name/$page.html carries the manual's stylesheet"
  else
    fail "$name/$page.html has no stylesheet of docs/windows/manual.css in its head"
  fi
done

# A Windows user's texts: every line ended by CR LF, as Notepad and cmd.exe want them; the
# README for building on Linux stays out.
for text in README.txt run-sample.cmd; do
  file="$scratch/$name/$text"
  if [[ -s "$file" ]] && ! LC_ALL=C grep -q $'[^\r]$\|^$' "$file" &&
    [[ $(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n') == 0d0a ]]; then
    pass "$name/$text ends every line in CR LF"
  else
    fail "$name/$text has a line that does not end in CR LF"
  fi
done
if [[ -e "$scratch/$name/README.md" ]]; then
  fail "$name/README.md is in the package: it speaks of cmake, Debian and files not there"
else
  pass "$name holds no README.md"
fi
# The board on the modern host stays out: this build reads no such board.
if diff -r -x modern-board example "$scratch/$name/examples" >/dev/null &&
  [[ ! -e "$scratch/$name/examples/modern-board" ]]; then
  pass "$name/examples holds both sample boards of example/, and no modern-board"
else
  fail "$name/examples differs from example/ without its modern-board"
fi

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

# run-sample.cmd from the unpacked zip under Wine's cmd: it copies a sample board, runs
# novlst.exe on it and shows its three bulletins. (Wine's PowerShell is a stub that dates
# nothing, which the script then says; on Windows it dates the listings for today.)
repository=$PWD
for board in "" dos; do
  status=0
  shown=$(cd "$scratch/$name" && "$repository/cmake/wine-run.sh" "$repository/$build/wine-prefix" \
    cmd /c run-sample.cmd $board 2>/dev/null | tr -d '\r') || status=$?
  if [[ $status -eq 0 && $(grep -c '^==> NOVLST\.[0-9]* <==$' <<<"$shown") -eq 3 &&
    $shown == *"Creating bulletin for"* ]]; then
    pass "run-sample.cmd ${board:-(the sample board)} runs novlst.exe under Wine and shows 3 bulletins"
  else
    fail "run-sample.cmd $board under Wine ended with $status: $(head -c 300 <<<"$shown")"
  fi
done

# The sample boards run by novlst.exe under Wine and by the Linux release build, each on its
# own copy with the same --date, must leave the same bytes: bulletins, statistics files, the
# files a first run creates, and nothing else. The time of day is the one thing --date leaves
# to the clock, so HH:MM:SS is masked on both sides.
cmake --workflow --preset release >/dev/null
run_date=2026-03-05
listing_today=03-05-26
listing_before=03-04-26
prepare() { # prepare SOURCE DESTINATION [LEFT-OUT...]
  mkdir -p "$2"
  local excludes=() left_out
  for left_out in "${@:3}"; do excludes+=(--exclude="./$left_out"); done
  (cd "$1" && tar -cf - "${excludes[@]}" .) | (cd "$2" && tar -xf -)
  find "$2" -type f -exec sed -i -e "s/MM-DD-YY/$listing_today/g" \
    -e "s/PREV-DAY/$listing_before/g" {} +
}
mask_times() {
  find "$1" -type f -name 'NOVLST.*' \
    -exec sed -i -e 's/[0-2][0-9]:[0-5][0-9]:[0-5][0-9]/hh:mm:ss/g' {} +
}
wine_prefix="$PWD/$build/wine-prefix"
for side in linux windows; do
  prepare example "$scratch/$side/sample" dos-board modern-board
  prepare example/dos-board "$scratch/$side/dos"
  # A first run too: the working directory without its settings and conference list.
  mkdir -p "$scratch/$side/first"
done
started=$SECONDS
for board in sample dos first; do
  linux_dir="$scratch/linux/$board"
  windows_dir="$scratch/windows/$board"
  linux_args=(--date "$run_date")
  windows_args=(--date "$run_date")
  if [[ $board == dos ]]; then
    linux_args+=(--drive "C=$linux_dir")
    windows_args+=(--drive "C=Z:$windows_dir")
    linux_dir+=/Pcb/NOVLST
    windows_dir+=/Pcb/NOVLST
  fi
  linux_status=0
  windows_status=0
  (cd "$linux_dir" && "$OLDPWD/build/release/novlst" "${linux_args[@]}") \
    >"$scratch/$board.linux.out" 2>&1 || linux_status=$?
  touch "$scratch/$board.mark"
  (cd "$windows_dir" && "$OLDPWD/cmake/wine-run.sh" "$wine_prefix" "$OLDPWD/$build/novlst.exe" \
    "${windows_args[@]}") >"$scratch/$board.windows.out" 2>&1 || windows_status=$?
  # A first run finds no PCBOARD.DAT at its default path: it writes no bulletin, and says so.
  expected_status=0
  [[ $board == first ]] && expected_status=1
  if [[ $linux_status -ne $expected_status || $windows_status -ne $expected_status ]]; then
    fail "the $board board ended with $linux_status on Linux and $windows_status under Wine"
    continue
  fi
  # Bulletins, or on a first run the settings and the list, made by the run under Wine.
  made=$(find "$windows_dir" -maxdepth 1 -type f \( -name 'NOVLST.[0-9]*' -o -name 'NOVLST.C??' \) \
    -newer "$scratch/$board.mark" | wc -l)
  if ((made == 0)); then
    fail "the $board board's run under Wine wrote no bulletin"
    continue
  fi
  mask_times "$scratch/linux/$board"
  mask_times "$scratch/windows/$board"
  if ! diff -r "$scratch/linux/$board" "$scratch/windows/$board" >"$scratch/$board.diff"; then
    fail "the $board board's files differ between Linux and Wine:"
    head -40 "$scratch/$board.diff" >&2
    continue
  fi
  # What went to a file under Wine ends its lines in CR LF, every one of them.
  if LC_ALL=C grep -q $'[^\r]$\|^$' "$scratch/$board.windows.out"; then
    fail "the $board board's run under Wine wrote a line without CR LF to a file"
    continue
  fi
  sed -i -e 's/\r$//' "$scratch/$board.windows.out"
  # The time of day, and the directory a first run names for the NOVLST.CFG it created.
  for out in "$scratch/$board.linux.out" "$scratch/$board.windows.out"; do
    sed -i -e 's/[0-2][0-9]:[0-5][0-9]:[0-5][0-9]/hh:mm:ss/g' \
      -e 's/^\(novlst: created NOVLST.CFG in \).* with default settings:/\1DIR with default settings:/' \
      "$out"
  done
  # The one line meant to differ: on Windows the default C:\PCB path names a drive of the
  # machine as it stands, so there is no mapping to point out.
  sed -i -e 's/ (drive C: is not mapped; see --drive)$//' "$scratch/$board.linux.out"
  if ! cmp -s "$scratch/$board.linux.out" "$scratch/$board.windows.out"; then
    fail "the $board board's console output differs between Linux and Wine:"
    diff "$scratch/$board.linux.out" "$scratch/$board.windows.out" | head -20 >&2
    continue
  fi
  pass "the $board board under Wine: $made bulletins or settings made, every file as on Linux"
done
pass "sample runs compared in $((SECONDS - started)) s"

# On a console (Wine makes one of a terminal) the colours go through its virtual-terminal
# mode: the banner in light blue (94), labels in dark grey (90); NO_COLOR leaves them out.
if command -v script >/dev/null; then
  on_console() { # on_console NO_COLOR-VALUE
    (cd "$scratch/windows/sample" && NO_COLOR="$1" script -qec \
      "'$OLDPWD/cmake/wine-run.sh' '$wine_prefix' '$OLDPWD/$build/novlst.exe' --dry-run" \
      /dev/null </dev/null) || true # the sample's conference 2 gets no bulletin: status 1
  }
  coloured=$(on_console "")
  plain=$(on_console 1)
  esc=$'\e'
  if [[ $coloured == *"${esc}[94m"*"Newarrivals build"* && $coloured == *"${esc}[90mReading"* ]]; then
    pass "novlst.exe colours a console through its virtual-terminal mode"
  else
    fail "novlst.exe showed no colours on a console: $(head -c 300 <<<"$coloured" | cat -v)"
  fi
  if [[ $plain == *"Newarrivals build"* && $plain != *"${esc}[9"* ]]; then
    pass "novlst.exe writes plain text to a console when NO_COLOR is set"
  else
    fail "novlst.exe coloured a console despite NO_COLOR: $(head -c 300 <<<"$plain" | cat -v)"
  fi
fi

if ((failures > 0)); then
  echo "windows.sh: $failures check(s) failed" >&2
  exit 1
fi
