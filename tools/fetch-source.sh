#!/usr/bin/env bash
# Fetches a Debian source package (trixie; by default JUCE 8) into a cache outside the clone,
# through a private apt configuration, so the machine's own apt state stays untouched.
# Prints the unpacked folder on its last line. Reuses an earlier unpack.
#   tools/fetch-source.sh [PACKAGE [VERSION]]
#   tools/fetch-source.sh --mirror     only find Debian's archive and print its address
# VEMORIN_MIRROR names the archive to use instead of asking apt for one.
set -euo pipefail

# shellcheck source=tools/cache.sh
source "$(dirname "${BASH_SOURCE[0]}")/cache.sh"
suite=trixie
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
aptdir="$cache/apt"

mirror_only=false
if [ "${1:-}" = "--mirror" ]; then
    mirror_only=true
    shift
fi
package="${1:-juce}"
version="${2:-8.0.6+ds-2}"
dest="$cache/src/$package-$version"

if ! $mirror_only && [ -f "$dest/.unpacked" ]; then
    echo "$dest"
    exit 0
fi

# fail MESSAGE [ADVICE...]: the message, each line of advice, and the command to run again
# unless the advice already shows it.
fail() {
    echo "error: $1" >&2
    shift
    local line
    for line in "$@"; do echo "$line" >&2; done
    [[ "$*" == *"$VEMORIN_RERUN"* ]] || echo "Then run $VEMORIN_RERUN again." >&2
    exit 1
}
example="  VEMORIN_MIRROR=http://<a Debian mirror>/debian $VEMORIN_RERUN"

[ -f "$keyring" ] || fail "$keyring is missing: install the package debian-archive-keyring."

mkdir -p "$aptdir"/{lists/partial,archives/partial,cache,sources.list.d,preferences.d}
touch "$aptdir/status"

# private_list FILE ADDRESS: a source list that asks ADDRESS for trixie's sources and trusts
# only Debian's archive key for them, whatever keys the machine trusts.
private_list() {
    echo "deb-src [signed-by=$keyring] $2 $suite main" > "$1"
}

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
    # Whatever the machine's own apt allows, nothing unsigned gets through here.
    -o "Acquire::AllowInsecureRepositories=false"
    -o "Acquire::AllowDowngradeToInsecureRepositories=false"
    -o "APT::Get::AllowUnauthenticated=false"
)

# sources: the archive addresses the machine's apt lists (both source formats, enabled
# entries only, APT_CONFIG honoured), one a line as "ask<TAB>ADDRESS" or, for those whose
# signed Release apt already holds and shows to be another archive, "skip<TAB>ADDRESS<TAB>WHY":
# no other vendor's repository is asked where apt can tell. Those apt knows as Debian's come
# first, then those it holds no Release for yet. apt's complaints go to $aptdir/sources.err.
sources() {
    local tab=$'\t'
    awk -F "$tab" -v OFS="$tab" '
        $1 == "" || $1 ~ /^cdrom:/ { next }
        FILENAME == ARGV[1] {
            if ($2 == "Debian" && $3 == "Debian") { if (!debian[$1]++) print "ask", $1 }
            else if (!($1 in other)) other[$1] = "Origin " $2 ", Label " $3
            next
        }
        ($1 in debian) || seen[$1]++ { next }
        $1 in other { print "skip", $1, other[$1]; next }
        { print "ask", $1 }
    ' <(apt-get indextargets --format "\$(REPO_URI)$tab\$(ORIGIN)$tab\$(LABEL)" 2>/dev/null || true) \
      <(apt-get indextargets --no-release-info --format '$(REPO_URI)' 2> "$aptdir/sources.err" || true)
}

# check ADDRESS: whether ADDRESS serves trixie's release signed with Debian's key. Only the
# signed release file is fetched, into lists of its own. On failure prints apt's reason.
check() {
    local dir="$aptdir/check" release reason
    rm -rf "$dir"
    mkdir -p "$dir/lists/partial"
    private_list "$dir/sources.list" "$1"
    apt-get "${opts[@]}" -o "Dir::Etc::SourceList=$dir/sources.list" \
        -o "Dir::State::Lists=$dir/lists" \
        -o "Acquire::IndexTargets::deb-src::Sources::DefaultEnabled=false" \
        -q update > "$dir/log" 2>&1 || true
    # apt keeps a release file only once its signature checked out; gpgv confirms the key.
    release="$(find "$dir/lists" -maxdepth 1 -name '*_InRelease' -print -quit)"
    if [ -n "$release" ] && gpgv --keyring "$keyring" "$release" > "$dir/gpgv.log" 2>&1; then
        return 0
    fi
    reason="$(grep -m 1 -E '^(E|W): ' "$dir/log" | cut -c 4- || true)"
    [ -n "$reason" ] || reason="no $suite release signed with Debian's key"
    echo "$reason"
    return 1
}

# debian_mirror: prints VEMORIN_MIRROR, or the first archive apt lists, that passes the check.
debian_mirror() {
    local kind address why reason lines=() asked=() skipped=()
    if [ -n "${VEMORIN_MIRROR:-}" ]; then
        asked=("$VEMORIN_MIRROR")
    else
        while IFS=$'\t' read -r kind address why; do
            if [ "$kind" = ask ]; then asked+=("$address"); else skipped+=("  $address ($why)"); fi
        done < <(sources)
        if [ ${#asked[@]} -eq 0 ] && [ -s "$aptdir/sources.err" ]; then
            mapfile -t lines < <(awk '!seen[$0]++' "$aptdir/sources.err")
            fail "apt could not read this machine's sources:" "${lines[@]/#/  }" \
                "Mend them, or name a Debian mirror in VEMORIN_MIRROR, for example" "$example"
        fi
    fi
    for address in "${asked[@]}"; do
        if reason="$(check "$address")"; then
            [ ${#lines[@]} -eq 0 ] || printf '%s\n' "Passed over, as not Debian's archive:" "${lines[@]}" >&2
            echo "Debian's archive: $address (its $suite release is signed with Debian's key)" >&2
            echo "$address"
            return 0
        fi
        lines+=("  $address: $reason")
    done

    if [ -n "${VEMORIN_MIRROR:-}" ]; then
        fail "VEMORIN_MIRROR=$VEMORIN_MIRROR did not serve Debian's $suite release signed with Debian's archive key (debian-archive-keyring):" "${lines[@]}" \
            "Set VEMORIN_MIRROR to a Debian mirror you can reach, or unset it to use apt's sources."
    fi
    if [ ${#asked[@]} -eq 0 ] && [ ${#skipped[@]} -eq 0 ]; then
        fail "apt lists no archive on this machine." \
            "Add Debian's archive to apt's sources, or name a Debian mirror in VEMORIN_MIRROR, for example" \
            "$example"
    fi
    [ ${#lines[@]} -eq 0 ] || lines=("Asked, for Debian's $suite release signed with Debian's archive key:" "${lines[@]}")
    [ ${#skipped[@]} -eq 0 ] || lines+=("Not asked, since their Release files, as apt holds them, name another archive:" "${skipped[@]}")
    fail "found no Debian archive among the sources apt lists on this machine." "${lines[@]}" \
        "If Debian's archive is among them, check that it can be reached. Otherwise name a" \
        "Debian mirror in VEMORIN_MIRROR, for example" "$example"
}

mirror="$(debian_mirror)"
if $mirror_only; then
    echo "$mirror"
    exit 0
fi

private_list "$aptdir/sources.list" "$mirror"
apt-get "${opts[@]}" -q update >&2 \
    || fail "apt could not read $suite's source index from $mirror." \
        "Check that it can be reached, or name another Debian mirror in VEMORIN_MIRROR."

work="$cache/download/$package-$version"
rm -rf "$work"
mkdir -p "$work"
# apt checks every file it fetches against the signed Sources index; a missing .dsc
# (seen for some packages on this archive) still leaves the verified tarballs.
(cd "$work" && apt-get "${opts[@]}" -q source --download-only "$package=$version" >&2) || true

shopt -s nullglob
dsc=("$work"/*.dsc)
tarballs=("$work"/*.tar.*)
[ ${#tarballs[@]} -gt 0 ] || fail "apt fetched nothing for $package $version from $mirror." \
    "Check that it can be reached, or name another Debian mirror in VEMORIN_MIRROR."
echo "apt checked each file of $package $version against $suite's Sources index, whose" \
    "release is signed with Debian's archive key." >&2

rm -rf "$dest.tmp"
mkdir -p "$(dirname "$dest")"
if [ ${#dsc[@]} -gt 0 ]; then
    # The .dsc carries its uploader's signature, whose key no keyring here holds; apt has
    # already matched it against the signed index, so dpkg-source need not check it again.
    dpkg-source --no-check --no-copy -x "${dsc[0]}" "$dest.tmp" >&2 \
        || fail "dpkg-source could not unpack ${dsc[0]}." "Delete $work."
else
    # Without a .dsc only the orig tarballs exist: unpack the main one, then each component.
    mkdir -p "$dest.tmp"
    main=("$work"/*.orig.tar.*)
    [ ${#main[@]} -gt 0 ] || fail "apt fetched no orig tarball for $package $version."
    for t in "${tarballs[@]}"; do
        case "$t" in
            *.orig.tar.*) tar -xf "$t" -C "$dest.tmp" --strip-components=1 ;;
            *.orig-*.tar.*)
                comp="${t##*.orig-}"; comp="${comp%%.tar.*}"
                mkdir -p "$dest.tmp/$comp"
                tar -xf "$t" -C "$dest.tmp/$comp" --strip-components=1 ;;
        esac
    done
fi
touch "$dest.tmp/.unpacked"
rm -rf "$dest"
mv "$dest.tmp" "$dest"
echo "$dest"
