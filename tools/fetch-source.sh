#!/usr/bin/env bash
# Fetches a Debian source package (trixie; by default JUCE 8) into a cache outside the clone,
# using a private apt configuration so the machine's own sources stay untouched.
# Prints the unpacked JUCE folder on its last line. Reuses an earlier unpack.
set -euo pipefail

# shellcheck source=tools/cache.sh
source "$(dirname "${BASH_SOURCE[0]}")/cache.sh"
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

# debian_mirror: the archive address the machine's own apt uses for a plain Debian release
# suite (not -security or -updates), so the private list asks the same mirror.
debian_mirror() {
    local files=() f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    [ ${#files[@]} -gt 0 ] || return 0
    awk '
        function release(suite) {
            return suite ~ /^(buster|bullseye|bookworm|trixie|forky|duke|sid|oldstable|stable|testing|unstable)$/
        }
        function found(uri) { if (uri !~ /^cdrom:/) { print uri; done = 1; exit } }
        # deb822: one stanza a paragraph, values may continue on indented lines.
        function stanza(   n, i, s) {
            if (types ~ /(^|[ \t])deb(-src)?([ \t]|$)/ && tolower(enabled) !~ /no/ && uri != "") {
                n = split(suites, s)
                for (i = 1; i <= n; i++) if (release(s[i])) found(uri)
            }
            types = suites = uri = enabled = key = ""
        }
        FNR == 1 { stanza() }
        FILENAME ~ /\.sources$/ {
            if ($0 ~ /^[ \t]*$/) { stanza(); next }
            if ($0 ~ /^#/) next
            value = $0
            if ($0 !~ /^[ \t]/) { key = tolower($0); sub(/:.*/, "", key); sub(/^[^:]*:/, "", value) }
            if (key == "types") types = types " " value
            else if (key == "suites") suites = suites " " value
            else if (key == "enabled") enabled = value
            else if (key == "uris" && uri == "") { split(value, u); uri = u[1] }
            next
        }
        # One-line form: deb [options] URI suite components
        {
            sub(/#.*/, "")
            gsub(/\[[^]]*\]/, "")
            if (($1 == "deb" || $1 == "deb-src") && release($3)) found($2)
        }
        END { if (!done) stanza() }
    ' "${files[@]}"
}

mirror="$(debian_mirror)"
if [ -z "$mirror" ]; then
    echo "error: found no Debian archive for a release suite in /etc/apt/sources.list or" >&2
    echo "/etc/apt/sources.list.d/; add the Debian mirror you use there, then run this again." >&2
    exit 1
fi

aptdir="$cache/apt"
mkdir -p "$aptdir"/{lists/partial,archives/partial,cache,sources.list.d,preferences.d}
touch "$aptdir/status"
cat > "$aptdir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main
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
    # The private folders belong to whoever runs this, so apt's download helpers run as them
    # too rather than as _apt, which could not write there.
    -o "APT::Sandbox::User=$(id -un)"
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
