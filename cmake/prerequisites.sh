#!/usr/bin/env bash
# Makes sure the Debian packages named as arguments are installed, before a build needs them:
# run as root it installs those that are missing (as .ci/windows.sh does); run as anyone else
# it stops at once, naming the one apt-get line that installs them. Building never installs
# anything itself. Sourced (for the package lists below) or run: `cmake/prerequisites.sh g++ ...`.
set -euo pipefail

novlst_prerequisites() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q ' installed$'; then
      missing+=("$package")
    fi
  done
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "novlst needs Debian packages that are missing; install them as root with:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    return 1
  fi
  echo "installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What the programs need to build (SQLite and toml++ for boards on the modern host, the
# sqlite3 program for the sample file bases), and what the tests need besides.
NOVLST_BUILD_PACKAGES=(g++ cmake libsqlite3-dev libtomlplusplus-dev sqlite3)
NOVLST_TEST_PACKAGES=("${NOVLST_BUILD_PACKAGES[@]}" libgtest-dev git)

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  novlst_prerequisites "$@"
fi
