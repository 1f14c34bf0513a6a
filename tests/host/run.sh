#!/usr/bin/env bash
# Builds the validator and the host tests, then runs both against a built Vemorin.vst3.
#   tests/host/run.sh path/to/Vemorin.vst3
# Builds go to $VEMORIN_BUILD_ROOT (default: build/ in the cache, see tools/cache.sh).
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 path/to/Vemorin.vst3" >&2
    exit 2
fi
[ -d "$1" ] || { echo "error: no bundle at $1" >&2; exit 1; }
bundle="$(cd "$1" && pwd)"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
# shellcheck source=tools/cache.sh
source "$repo/tools/cache.sh"
build="${VEMORIN_BUILD_ROOT:-$cache/build}/host-tests"
export CCACHE_DIR="${CCACHE_DIR:-$cache/ccache}"

validator="$("$repo/tools/build-validator.sh" | tail -n1)"
sdk="$("$repo/tools/build-validator.sh" --sdk-dir | tail -n1)"

args=(-S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
    -DVST3SDK_DIR="$sdk" -DVEMORIN_BUNDLE="$bundle" -DVST3_VALIDATOR="$validator")
# The generator cannot change on an existing build folder.
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    args+=(-G Ninja)
fi
command -v ccache >/dev/null && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake "${args[@]}"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$(nproc)"
