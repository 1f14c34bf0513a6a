#!/usr/bin/env bash
# The README's build with a JUCE of one's own, on a machine without the test libraries:
# GoogleTest and Google Benchmark are made unfindable, the configure step must still succeed
# and say the tests are skipped, and the bundle must build without a compiler warning.
#   tests/tools/own-juce-test.sh JUCE_DIR [BUILD_DIR]
# BUILD_DIR, if given, must not hold a configured build; by default a temporary folder is used.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 JUCE_DIR [BUILD_DIR]" >&2
    exit 2
fi
[ -f "$1/modules/juce_core/juce_core.h" ] || { echo "error: no JUCE source tree at $1" >&2; exit 1; }
juce="$(cd "$1" && pwd)"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build="${2:-$work/build}"
[ ! -f "$build/CMakeCache.txt" ] || { echo "error: $build is configured already" >&2; exit 1; }

# ccache sees past the folders' names where its caller has not told it how (paths inside the
# temporary folder taken as relative, the folder of JUCE's helper build, which has debug
# info, not hashed), so a run after the first finds its compiler output again.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$work}" CCACHE_NOHASHDIR=1
fi

fail() {
    echo "FAIL $1; its output:" >&2
    cat "$2" >&2
    exit 1
}

if ! cmake -S "$repo" -B "$build" -DVEMORIN_JUCE_DIR="$juce" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    "${launcher[@]}" > "$work/configure.log" 2>&1; then
    fail "configure without GoogleTest and Google Benchmark" "$work/configure.log"
fi
echo "ok   configure without GoogleTest and Google Benchmark"

grep -q "^-- Unit tests skipped: GoogleTest not found" "$work/configure.log" \
    || fail "configure names no skipped unit tests" "$work/configure.log"
echo "ok   configure says the unit tests are skipped"

if ! cmake --build "$build" --target Vemorin_VST3 -j "$(nproc)" > "$work/build.log" 2>&1; then
    fail "build of Vemorin_VST3" "$work/build.log"
fi
echo "ok   build of Vemorin_VST3"

if grep -q "warning:" "$work/build.log"; then
    echo "FAIL warnings in the build:" >&2
    grep "warning:" "$work/build.log" >&2
    exit 1
fi
echo "ok   no compiler warning"

bundle="$build/Vemorin_artefacts/Release/VST3/Vemorin.vst3"
so="$(find "$bundle/Contents" -path '*-linux/Vemorin.so' -print -quit 2>/dev/null || true)"
[ -n "$so" ] || { echo "FAIL no Vemorin.so in $bundle" >&2; exit 1; }
echo "ok   bundle holds ${so#"$bundle/"}"
