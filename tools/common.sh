# shellcheck shell=bash disable=SC2034
# Shared by the set-up scripts: where things live and how a build folder is configured.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/cache.sh
source "$root/tools/cache.sh"
jobs="$(nproc)"

# Compiler output is cached outside the clone, shared by every clone of this user.
export CCACHE_DIR="$cache/ccache"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=10G

juce_dir() {
    local dir
    dir="$("$root/tools/fetch-source.sh" | tail -n 1)" || {
        echo "error: could not fetch JUCE; see the messages above." >&2
        exit 1
    }
    echo "$dir"
}

# configure BUILD_DIR BUILD_TYPE [cmake options...]
# JUCE is reached through a link in the build folder: the compiler then sees only paths inside
# the clone, which ccache makes relative, so cached objects do not depend on where the cache
# (and JUCE in it) lives.
configure() {
    local dir="$1" type="$2" juce
    shift 2
    juce="$(juce_dir)"
    mkdir -p "$dir"
    ln -sfn "$juce" "$dir/juce-source"
    cmake -S "$root" -B "$dir" -G "Unix Makefiles" \
        -DCMAKE_BUILD_TYPE="$type" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DVEMORIN_JUCE_DIR="$dir/juce-source" "$@"
}
