#!/usr/bin/env bash
# Configures and builds into build/ (BUILD_DIR to change). Warnings are errors under CI.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DKESTRELON_WERROR=$werror "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
