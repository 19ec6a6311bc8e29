#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrelon on the bundled sample competition.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"
sample="$root/data/sample/sample.wdb"
if [ -f "$sample" ]; then
    exec "${BUILD_DIR:-$root/build}/src/app/kestrelon" "$sample" "$@"
fi
exec "${BUILD_DIR:-$root/build}/src/app/kestrelon" "$@"
