# Shared by the set-up scripts: where things live and how a build folder is configured.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${VEMORIN_CACHE:-/var/cache/vemorin}"
jobs="$(nproc)"

# Compiler output is cached outside the clone, shared by every clone on this machine.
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
configure() {
    local dir="$1" type="$2"
    shift 2
    cmake -S "$root" -B "$dir" -G "Unix Makefiles" \
        -DCMAKE_BUILD_TYPE="$type" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DVEMORIN_JUCE_DIR="$(juce_dir)" "$@"
}
