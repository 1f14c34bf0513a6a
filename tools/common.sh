# shellcheck shell=bash disable=SC2034
# Shared by the set-up scripts: where things live and how a build folder is configured.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export VEMORIN_RERUN="${VEMORIN_RERUN:-tools/$(basename "$0")}"
# shellcheck source=tools/cache.sh
source "$root/tools/cache.sh"
jobs="$(nproc)"

# Build folders normally sit in the clone. Root working in a clone that belongs to someone
# else (sudo tools/install.sh) builds in its own cache instead, so that no root-owned file
# lands in that person's home.
clone_builds() { echo "$cache/clones/$(printf '%s' "$1" | md5sum | cut -c 1-12)"; }
if [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u "$root")" -ne 0 ]; then
    builds="$(clone_builds "$root")"
else
    builds="$root"
fi

# Compiler output is cached outside the clone, shared by every clone of this user.
export CCACHE_DIR="$cache/ccache"
export CCACHE_BASEDIR="$builds"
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

# link_tree FROM TO: a tree of hard links to FROM, or a copy where links cannot be made
# (another user's files, another file system).
link_tree() {
    cp -al "$1" "$2" 2>/dev/null || { rm -rf "$2"; cp -a "$1" "$2"; }
}

# place_juce JUCE BUILD_DIR: JUCE as BUILD_DIR/juce-source, a tree of hard links into the
# cache (a copy where links cannot be made). The compiler then sees only paths inside the
# build's own folder, JUCE's helper build included, so neither CMake's caches nor ccache's
# hits depend on where the cache lives: it can move, or another user's clone can start from
# it. Same version, same files: a tree already in place is kept.
place_juce() {
    local juce="$1" dest="$2/juce-source" version
    version="$(basename "$juce")"
    if [ -L "$dest" ] || [ "$(cat "$dest/.vemorin-juce" 2>/dev/null)" != "$version" ]; then
        rm -rf "$dest" "$dest.tmp"
        link_tree "$juce" "$dest.tmp"
        echo "$version" > "$dest.tmp/.vemorin-juce"
        mv "$dest.tmp" "$dest"
    fi
    # JUCE's helper build records the folder it was configured from; one made from another
    # place (a build folder from before the tree was placed) cannot be reused.
    local helper="$2/juce/tools/CMakeCache.txt"
    if [ -f "$helper" ] \
        && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$(cd "$dest" && pwd -P)" "$helper"; then
        rm -rf "$2/juce/tools"
    fi
}

# configure BUILD_DIR BUILD_TYPE [cmake options...]
configure() {
    local dir="$1" type="$2"
    shift 2
    mkdir -p "$dir"
    place_juce "$(juce_dir)" "$dir"
    cmake -S "$root" -B "$dir" -G "Unix Makefiles" \
        -DCMAKE_BUILD_TYPE="$type" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DVEMORIN_JUCE_DIR="$dir/juce-source" "$@"
}
