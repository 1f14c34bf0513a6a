#!/usr/bin/env bash
# Fetches a Debian source package (trixie; by default JUCE 8) into a cache outside the clone,
# using a private apt configuration so the machine's own sources stay untouched.
# Prints the unpacked JUCE folder on its last line. Reuses an earlier unpack.
set -euo pipefail

cache="${VEMORIN_CACHE:-/var/cache/vemorin}"
package="${1:-juce}"
version="${2:-8.0.6+ds-2}"
dest="$cache/src/$package-$version"

if [ -f "$dest/.unpacked" ]; then
    echo "$dest"
    exit 0
fi

fail() {
    echo "error: $*" >&2
    echo "Check that Debian's archive is reachable and that debian-archive-keyring is installed," >&2
    echo "then delete $cache/apt and run this again." >&2
    exit 1
}

aptdir="$cache/apt"
mkdir -p "$aptdir"/{lists/partial,archives/partial,cache,sources.list.d,preferences.d}
touch "$aptdir/status"
cat > "$aptdir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main
LIST

opts=(
    -o "Dir::Etc::SourceList=$aptdir/sources.list"
    -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
    -o "Dir::Etc::Preferences=$aptdir/preferences"
    -o "Dir::Etc::PreferencesParts=$aptdir/preferences.d"
    -o "Dir::State=$aptdir"
    -o "Dir::State::Lists=$aptdir/lists"
    -o "Dir::State::status=$aptdir/status"
    -o "Dir::Cache=$aptdir/cache"
    -o "Dir::Cache::Archives=$aptdir/archives"
    -o "APT::Sandbox::User=root"
)

apt-get "${opts[@]}" -q update >&2 || fail "apt-get update of the private trixie source list failed"

work="$cache/download/$package-$version"
rm -rf "$work"
mkdir -p "$work"
# apt checks every file it fetches against the signed Sources index; a missing .dsc
# (seen for some packages on this archive) still leaves the verified tarballs.
(cd "$work" && apt-get "${opts[@]}" -q source --download-only "$package=$version" >&2) || true

shopt -s nullglob
dsc=("$work"/*.dsc)
tarballs=("$work"/*.tar.*)
[ ${#tarballs[@]} -gt 0 ] || fail "apt fetched nothing for $package $version"

rm -rf "$dest.tmp"
mkdir -p "$(dirname "$dest")"
if [ ${#dsc[@]} -gt 0 ]; then
    dpkg-source -x "${dsc[0]}" "$dest.tmp" >&2 || fail "dpkg-source could not unpack ${dsc[0]}"
else
    # Without a .dsc only the orig tarballs exist: unpack the main one, then each component.
    mkdir -p "$dest.tmp"
    main=("$work"/*.orig.tar.*)
    for t in "${tarballs[@]}"; do
        case "$t" in
            *.orig.tar.*) tar -xf "$t" -C "$dest.tmp" --strip-components=1 ;;
            *.orig-*.tar.*)
                comp="${t##*.orig-}"; comp="${comp%%.tar.*}"
                mkdir -p "$dest.tmp/$comp"
                tar -xf "$t" -C "$dest.tmp/$comp" --strip-components=1 ;;
        esac
    done
    [ ${#main[@]} -gt 0 ] || fail "no orig tarball for $package $version"
fi
touch "$dest.tmp/.unpacked"
rm -rf "$dest"
mv "$dest.tmp" "$dest"
echo "$dest"
