#!/usr/bin/env bash
# Builds Steinberg's VST3 validator from Debian's vst3sdk source, outside the clone, and prints
# its path on the last line. Reuses an earlier build, so a second run takes about a second.
#   tools/build-validator.sh            build the validator, print its path
#   tools/build-validator.sh --sdk-dir  only fetch and prepare the SDK, print its folder
set -euo pipefail

sdk_version="3.7.10.14+~4.13.3-4"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/cache.sh
source "$repo/tools/cache.sh"
build="${VEMORIN_BUILD_ROOT:-$cache/build}/vst3sdk"

fail() {
    echo "error: $*" >&2
    exit 1
}

for tool in cmake c++; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (apt-get install cmake g++)"
done

sdk="$("$repo/tools/fetch-source.sh" vst3sdk "$sdk_version" | tail -n1)"
[ -d "$sdk" ] || fail "tools/fetch-source.sh gave no vst3sdk folder"
for part in CMakeLists.txt base cmake/modules pluginterfaces; do
    [ -e "$sdk/$part" ] || fail "$sdk has no $part: delete $sdk and run $VEMORIN_RERUN again"
done
# Debian names the public SDK component public-sdk; the SDK's includes and CMake use public.sdk.
if [ ! -e "$sdk/public.sdk" ]; then
    [ -d "$sdk/public-sdk" ] || fail "$sdk has neither public.sdk nor public-sdk"
    ln -s public-sdk "$sdk/public.sdk"
fi
[ -f "$sdk/public.sdk/source/vst/hosting/module_linux.cpp" ] \
    || fail "$sdk/public.sdk lacks the hosting sources"

if [ "${1:-}" = "--sdk-dir" ]; then
    echo "$sdk"
    exit 0
fi

# A cache made from another SDK folder cannot be reused.
if [ -f "$build/CMakeCache.txt" ] \
    && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$sdk" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    args=(-S "$sdk" -B "$build" -DCMAKE_BUILD_TYPE=Release
        -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF
        -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF
        -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF
        -DSMTG_RUN_VST_VALIDATOR=OFF
        -DSMTG_CREATE_PLUGIN_LINK=OFF)
    command -v ninja >/dev/null && args+=(-G Ninja)
    command -v ccache >/dev/null && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake "${args[@]}" >&2 || { rm -rf "$build"; fail "configuring the VST3 SDK failed"; }
fi

export CCACHE_DIR="${CCACHE_DIR:-$cache/ccache}"
# SDK and build folder both live in the cache: paths relative to it keep hits when it moves.
export CCACHE_BASEDIR="$cache"
cmake --build "$build" --target validator --parallel "$(nproc)" >&2 \
    || fail "building the validator failed (see above)"

validator="$build/bin/Release/validator"
[ -x "$validator" ] || fail "the build finished but $validator is missing"
echo "$validator"
