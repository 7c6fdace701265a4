#!/usr/bin/env bash
# Installs what is missing, builds, and starts VELDRA Élevage Pro.
# Arguments are passed to the program (for example: --data-dir ~/veldra-donnees).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$root/build/src/app/veldra" "$@"
