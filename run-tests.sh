#!/usr/bin/env bash
# The README's test command: installs the Debian packages the build and the tests need when
# they are missing (as root; anyone else is told the apt-get line), then builds everything
# and runs all tests (`cmake --workflow --preset test`, into build/test).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
source cmake/prerequisites.sh
novlst_prerequisites "${NOVLST_TEST_PACKAGES[@]}"
exec cmake --workflow --preset test
