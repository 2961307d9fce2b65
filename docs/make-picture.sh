#!/usr/bin/env bash
# Makes the README's picture, docs/sample-bulletin.png, from today's sample, so that it can be
# made again after any change to the bulletins: ./run-sample.sh builds the release programs
# and runs novlst on a fresh copy of example/ whose listings it dates today (the placeholders
# MM-DD-YY and PREV-DAY become today's and yesterday's date), novlst-view --html turns every
# bulletin of that run into one page, docs/sample-bulletin.html, and headless Chromium takes
# its picture. The bulletins show the day and the time of the run, so the picture does too.
#
#   docs/make-picture.sh     needs Debian's chromium; run as root it installs it when missing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

./run-sample.sh >/dev/null
viewer="$root/build/release/src/view/novlst-view"
(cd build/sample-board && "$viewer" --html NOVLST.[0-9]*) >docs/sample-bulletin.html

browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "$0: chromium is missing; install it with: sudo apt-get install chromium" >&2
    exit 1
  fi
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q chromium
  browser=$(command -v chromium)
fi

# A fresh profile that is thrown away, and nothing that reaches for the network.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync "--user-data-dir=$profile" --hide-scrollbars
       --window-size=760,760 "--screenshot=$root/docs/sample-bulletin.png")
# Chromium's sandbox refuses to run as root.
if [ "$(id -u)" -eq 0 ]; then flags+=(--no-sandbox); fi
"$browser" "${flags[@]}" "file://$root/docs/sample-bulletin.html" 2>"$profile/chromium.log" || {
  cat "$profile/chromium.log" >&2
  exit 1
}
echo "wrote docs/sample-bulletin.png and docs/sample-bulletin.html"
