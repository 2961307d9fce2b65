#!/usr/bin/env bash
# Builds the Debian package with the package preset and checks what it ships: both programs
# in /usr/bin, both manual pages in /usr/share/man/man1 and lint-clean, in /usr/share/doc/novlst
# the README, the changelog and the sample boards, the control fields, and that the unpacked
# programs run, on the sample boards too. Prints one line per check; exits 1 if any fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

failures=0
pass() { printf 'ok:   %s\n' "$1"; }
fail() {
  printf 'FAIL: %s\n' "$1" >&2
  failures=$((failures + 1))
}

cmake --workflow --preset package

version=$(sed -n 's/^project(novlst VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb="build/package/novlst_${version}-1_${arch}.deb"
if [[ -z "$version" || ! -f "$deb" ]]; then
  echo "FAIL: no package $deb after the package workflow" >&2
  exit 1
fi
pass "built $deb"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The file list: "mode owner size date time path" per line; keep mode and path.
dpkg-deb -c "$deb" | awk '{print $1, $6}' >"$scratch/contents"
sed 's/^/      /' "$scratch/contents"

entry_mode() { awk -v p="$1" '$2 == p {print $1}' "$scratch/contents"; }

for program in novlst novlst-view; do
  mode=$(entry_mode "./usr/bin/$program")
  if [[ "$mode" == -rwxr-xr-x ]]; then
    pass "./usr/bin/$program is in the package, mode $mode"
  else
    fail "./usr/bin/$program missing or not executable (mode '${mode}')"
  fi
done

pages=()
for page in novlst.1 novlst-view.1; do
  found=""
  for candidate in "./usr/share/man/man1/$page.gz" "./usr/share/man/man1/$page"; do
    if [[ -n "$(entry_mode "$candidate")" ]]; then found="$candidate"; fi
  done
  if [[ -n "$found" ]]; then
    pass "$found is in the package"
    pages+=("$found")
  else
    fail "./usr/share/man/man1/$page(.gz) missing"
  fi
done

copyright=./usr/share/doc/novlst/copyright
if [[ "$(entry_mode "$copyright")" == -rw-r--r-- ]]; then
  pass "$copyright is in the package"
  if dpkg-deb --fsys-tarfile "$deb" | tar -xO "$copyright" | grep -q '^MIT License$'; then
    pass "$copyright holds the MIT licence"
  else
    fail "$copyright does not hold the MIT licence"
  fi
else
  fail "$copyright missing or not mode -rw-r--r--"
fi

stray=$(awk '$2 != "./" && $2 !~ /^\.\/usr\// {print $2}' "$scratch/contents")
if [[ -z "$stray" ]]; then
  pass "every entry lies under /usr"
else
  fail "entries outside /usr: $stray"
fi

# Documents gzipped as Debian wants them: gzip -9 -n, so no name and no time in the header.
# Bytes 4 to 8 of a gzip file are the flags (8: a name follows) and the time, byte 9 is 2
# after the best compression.
expect_gzip_9n() {
  local file=$1 name=$2 header
  header=$(od -An -tx1 -N10 "$file" | tr -d ' \n')
  if [[ "$header" == 1f8b08??00000000???? && "$header" != 1f8b08[0-9a-f][89a-f]* &&
        "${header:16:2}" == 02 ]]; then
    pass "$name is gzipped with -9 -n"
  else
    fail "$name is not gzipped with -9 -n (header $header)"
  fi
}

doc=./usr/share/doc/novlst
readme="$doc/README.md.gz"
if [[ "$(entry_mode "$readme")" == -rw-r--r-- ]]; then
  pass "$readme is in the package"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "$readme" >"$scratch/README.md.gz"
  expect_gzip_9n "$scratch/README.md.gz" "$readme"
  gzip -dc "$scratch/README.md.gz" >"$scratch/README.md"
  # README.md with its links into the source tree led to the installed files.
  if sed -e 's|](docs/sample-bulletin.png)|](sample-bulletin.png)|g' \
         -e 's|](example/dos-board)|](examples/dos-board)|g' \
         -e 's|](example/modern-board)|](examples/modern-board)|g' -e 's|](example)|](examples)|g' \
         -e 's|](LICENSE)|](copyright)|g' README.md | cmp -s - "$scratch/README.md"; then
    pass "$readme holds README.md, its links led to the installed files"
  else
    fail "$readme differs from README.md with its links led to the installed files"
  fi
  # Every link to a file leads to one the package installs beside the README.
  broken=""
  while IFS= read -r target; do
    if ! grep -q -E "^[^ ]+ \\$doc/${target%/}/?\$" "$scratch/contents"; then broken+=" $target"; fi
  done < <(grep -o '](\([^)#:]*\))' "$scratch/README.md" | sed 's/^](\(.*\))$/\1/' | sort -u)
  if [[ -z "$broken" ]]; then
    pass "$readme links only to files the package installs"
  else
    fail "$readme links to files the package does not install:$broken"
  fi
else
  fail "$readme missing or not mode -rw-r--r--"
fi

changelog="$doc/changelog.Debian.gz"
if [[ "$(entry_mode "$changelog")" == -rw-r--r-- ]]; then
  pass "$changelog is in the package"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "$changelog" >"$scratch/changelog.Debian.gz"
  expect_gzip_9n "$scratch/changelog.Debian.gz" "$changelog"
  gzip -dc "$scratch/changelog.Debian.gz" >"$scratch/changelog"
  # The latest entry is the package's version; its trailer line names a maintainer and a
  # date as Debian writes them.
  if [[ "$(head -n 1 "$scratch/changelog")" =~ ^novlst\ \(${version//./\\.}-1\)\ [a-z-]+\;\ urgency=[a-z]+$ ]] &&
     grep -Eq '^ -- [^<]+ <[^>]+>  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}$' "$scratch/changelog"; then
    pass "$changelog begins with an entry for ${version}-1"
  else
    fail "$changelog has no proper entry for ${version}-1: $(head -n 1 "$scratch/changelog")"
  fi
  if command -v dpkg-parsechangelog >/dev/null; then
    parsed=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1) || true
    if [[ "$parsed" == "${version}-1" ]]; then
      pass "dpkg-parsechangelog reads version $parsed"
    else
      fail "dpkg-parsechangelog gave '$parsed'"
    fi
  fi
else
  fail "$changelog missing or not mode -rw-r--r--"
fi

# The sample boards: every file of example/ under examples/, and how to run them.
examples="$doc/examples"
missing_examples=""
while IFS= read -r file; do
  if [[ "$(entry_mode "$examples/${file#example/}")" != -rw-r--r-- ]]; then
    missing_examples+=" ${file#example/}"
  fi
done < <(find example -type f | sort)
if [[ -z "$missing_examples" ]]; then
  pass "$examples holds every file of example/, mode -rw-r--r--"
else
  fail "$examples lacks or has the wrong mode for:$missing_examples"
fi
if [[ "$(entry_mode "$examples/README")" == -rw-r--r-- ]]; then
  pass "$examples/README is in the package"
else
  fail "$examples/README missing or not mode -rw-r--r--"
fi

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  local name=$1 want=$2 got
  got=$(field "$name")
  if [[ "$got" == "$want" ]]; then
    pass "$name: $got"
  else
    fail "$name is '$got', expected '$want'"
  fi
}
expect_field Package novlst
expect_field Version "${version}-1"
expect_field Architecture "$arch"
expect_field Section utils
# The programs carry the C++ runtime: the package depends on the C library and on the SQLite
# library novlst loads for a board on the modern host, and suggests the sqlite3 program that
# makes the modern host's sample file bases.
depends=$(field Depends)
if [[ "$depends" == *libc6* && "$depends" == *libsqlite3-0* && "$depends" != *libstdc++* &&
      "$depends" != *libgcc* ]]; then
  pass "Depends: $depends"
else
  fail "Depends is '$depends', expected libc6 and libsqlite3-0, no libstdc++6 or libgcc-s1"
fi
expect_field Suggests sqlite3
if [[ -n "$(field Maintainer)" && -n "$(field Description)" ]]; then
  pass "Maintainer and Description are set"
else
  fail "Maintainer or Description is empty"
fi

# Install into a scratch root and use what was installed.
root="$scratch/root"
dpkg -x "$deb" "$root"

# Both programs start with the C library alone: no libstdc++, and no SQLite until novlst reads
# a board on the modern host (the installed modern sample below loads it).
for program in novlst novlst-view; do
  needed=$(objdump -p "$root/usr/bin/$program" | awk '$1 == "NEEDED" {print $2}' | tr '\n' ' ')
  if [[ "$needed" != *libstdc++* && "$needed" != *libgcc_s* && "$needed" != *libsqlite3* ]]; then
    pass "$program loads no C++ runtime and no SQLite library: $needed"
  else
    fail "$program loads a shared C++ runtime or SQLite: $needed"
  fi
done

lint() {
  local file=$1 out
  out=$(groff -man -ww -z "$file" 2>&1)
  if [[ -n "$out" ]]; then fail "groff warns on $(basename "$file"): $out"; else pass "groff -man -ww -z: $(basename "$file") clean"; fi
  if command -v mandoc >/dev/null; then
    out=$(mandoc -Tlint "$file" 2>&1) || true
    if [[ -n "$out" ]]; then fail "mandoc -Tlint on $(basename "$file"): $out"; else pass "mandoc -Tlint: $(basename "$file") clean"; fi
  fi
}
for page in "${pages[@]}"; do
  installed="$root/${page#./}"
  plain="$scratch/$(basename "${installed%.gz}")"
  if [[ "$installed" == *.gz ]]; then gzip -dc "$installed" >"$plain"; else cp "$installed" "$plain"; fi
  if cmp -s "$plain" "man/$(basename "$plain")"; then
    pass "$(basename "$plain") in the package matches man/"
  else
    fail "$(basename "$plain") in the package differs from man/"
  fi
  lint "$plain"
done

out=$("$root/usr/bin/novlst" --version 2>&1) && status=0 || status=$?
if [[ $status -eq 0 && "$out" == "novlst ${version}" ]]; then
  pass "installed novlst --version: $out"
else
  fail "installed novlst --version gave '$out' (exit $status)"
fi

if [[ -x "$root/usr/bin/novlst-view" ]]; then
  out=$("$root/usr/bin/novlst-view" --version 2>&1) && status=0 || status=$?
  if [[ $status -eq 0 && "$out" == "novlst-view ${version}" ]]; then
    pass "installed novlst-view --version: $out"
  else
    fail "installed novlst-view --version gave '$out' (exit $status)"
  fi
fi

# A first run of the installed program in an empty directory: both files made, and exit 1,
# as the default PCBOARD.DAT is not there and no bulletin is written.
run_dir="$scratch/run"
mkdir "$run_dir"
(cd "$run_dir" && "$root/usr/bin/novlst" >/dev/null 2>&1) && status=0 || status=$?
if [[ $status -eq 1 && -f "$run_dir/NOVLST.CFG" && -f "$run_dir/NOVLST.CNF" ]]; then
  pass "installed novlst runs in an empty directory and creates NOVLST.CFG and NOVLST.CNF"
else
  fail "installed novlst in an empty directory: exit $status, files: $(ls "$run_dir")"
fi

# The sample boards as installed, run as examples/README says: copied, dated today, run with
# the installed programs.
sample="$scratch/novlst-sample"
cp -R "$root/${examples#./}" "$sample"
find "$sample" -type f -exec sed -i -e "s/MM-DD-YY/$(date +%m-%d-%y)/g" \
  -e "s/PREV-DAY/$(date -d yesterday +%m-%d-%y)/g" {} +
for board in . dos-board/Pcb/NOVLST; do
  if [[ "$board" == . ]]; then drive=(); else drive=(--drive C:=../..); fi
  out=$(cd "$sample/$board" && "$root/usr/bin/novlst" "${drive[@]}" 2>/dev/null) && status=0 ||
    status=$?
  shown=$(cd "$sample/$board" && "$root/usr/bin/novlst-view" NOVLST.[0-9]* 2>&1) || status=$?
  if [[ $status -eq 0 && "$out" == *"Creating bulletin for "* &&
        "$shown" == *"Newarrivals in bytes: "* ]]; then
    pass "the installed sample board $board runs and shows $(ls "$sample/$board" | grep -c '^NOVLST\.[0-9]') bulletins"
  else
    fail "the installed sample board $board: exit $status, console: $out"
  fi
done

# The board on the modern host as installed: its file bases made from their SQL text, as
# examples/README says, then run in its novlst/ directory.
modern="$sample/modern-board"
find "$modern" -path '*/.icy/*.sql' | while read -r sql; do sqlite3 "${sql%.sql}.db" <"$sql" >/dev/null; done
out=$(cd "$modern/novlst" && "$root/usr/bin/novlst" 2>/dev/null) && status=0 || status=$?
if [[ $status -eq 0 && "$out" == *"Creating bulletin for Main Board"* &&
      -z "$(find "$modern" -name '*-wal' -o -name '*-shm')" ]]; then
  pass "the installed sample board on the modern host runs and leaves no -wal or -shm"
else
  fail "the installed sample board on the modern host: exit $status, console: $out"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package checks passed: $deb"
