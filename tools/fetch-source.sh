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

# An earlier unpack, once whole, is reused as it is.
reuse_earlier() {
    if ! $mirror_only && [ -f "$dest/.unpacked" ]; then
        echo "$dest"
        exit 0
    fi
}
reuse_earlier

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

# One fetch at a time per cache: two builds configured at once share the private apt state
# and the folders below.
mkdir -p "$aptdir"/{lists/partial,archives/partial,cache,sources.list.d,preferences.d}
exec 9> "$cache/.fetch.lock"
if ! flock -n 9; then
    echo "Waiting for another fetch into $cache to finish." >&2
    flock 9
fi
reuse_earlier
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

# entry_keyrings FILE:N: the Signed-By of the entry apt read at that place (stanza N of a
# .sources file, line N of a one-line list), as written there.
entry_keyrings() {
    local file="${1%:*}" n="${1##*:}"
    case "$file" in
        *.sources)
            awk -v n="$n" '
                /^#/ { next }
                /^[ \t]*$/ { open = 0; next }
                !open { open = 1; stanza++ }
                stanza == n && tolower($0) ~ /^signed-by:/ { sub(/^[^:]*:/, ""); print; exit }
            ' "$file" 2>/dev/null || true ;;
        *)
            sed -n "${n}{s/^[^[]*\[\([^]]*\)\].*/\1/p}" "$file" 2>/dev/null \
                | tr -s ' \t' '\n' | sed -n 's/^signed-by=//p' ;;
    esac
}

# sources: the archive addresses the machine's apt lists (both source formats, enabled
# entries only, APT_CONFIG honoured), one a line as "ask<TAB>ADDRESS" or, for those whose
# signed Release apt already holds and shows to be another archive, "skip<TAB>ADDRESS<TAB>WHY":
# no other vendor's repository is asked where apt can tell. Those apt knows as Debian's come
# first, then those it holds no Release for yet whose entry's Signed-By names Debian's archive
# keyring, then the rest: where apt's lists are empty, Debian's entry is still asked first.
# apt's complaints go to $aptdir/sources.err.
sources() {
    local tab=$'\t' address entry keyrings
    while IFS="$tab" read -r address entry; do
        keyrings=" $(entry_keyrings "$entry" | tr -s ', \t' ' ') "
        # trixie's keyring package names the same keys .pgp
        case "$keyrings" in
            *" $keyring "* | *" ${keyring%.gpg}.pgp "*) echo "$address${tab}debian" ;;
            *) echo "$address${tab}" ;;
        esac
    done < <(apt-get indextargets --no-release-info --format "\$(REPO_URI)$tab\$(SOURCESENTRY)" \
        2> "$aptdir/sources.err" || true) > "$aptdir/entries"
    awk -F "$tab" -v OFS="$tab" '
        $1 == "" || $1 ~ /^cdrom:/ { next }
        FILENAME == ARGV[1] {
            if ($2 == "Debian" && $3 == "Debian") { if (!debian[$1]++) print "ask", $1 }
            else if (!($1 in other)) other[$1] = "Origin " $2 ", Label " $3
            next
        }
        ($1 in debian) || seen[$1]++ { next }
        $1 in other { print "skip", $1, other[$1]; next }
        $2 == "debian" { print "ask", $1; next }
        { later[++n] = $1 }
        END { for (i = 1; i <= n; i++) print "ask", later[i] }
    ' <(apt-get indextargets --format "\$(REPO_URI)$tab\$(ORIGIN)$tab\$(LABEL)" 2>/dev/null || true) \
      "$aptdir/entries"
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
        # apt takes an address with its method (http://, https://, file:/, mirror+file:/...).
        [[ "$VEMORIN_MIRROR" =~ ^[a-z][a-z0-9+.-]*:/[^[:space:]]*$ ]] \
            || fail "VEMORIN_MIRROR=$VEMORIN_MIRROR is not an address such as http://HOST/debian." \
                "Set VEMORIN_MIRROR to a Debian mirror's address, or unset it to use apt's sources."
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
    if [ ${#asked[@]} -gt 0 ]; then
        lines+=("If Debian's archive is among them, check that it can be reached. Otherwise name a"
            "Debian mirror in VEMORIN_MIRROR, for example")
    else
        lines+=("Add Debian's archive to apt's sources, or name a Debian mirror in VEMORIN_MIRROR, for example")
    fi
    fail "found no Debian archive among the sources apt lists on this machine." "${lines[@]}" "$example"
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
tmp="$dest.tmp"
# Whatever an interrupted or failed run left (dpkg-source's own folders too, named after each
# tarball it unpacks) goes before this run starts, and this run's goes if it stops short: a
# tree is only ever in place once it is whole and every file in it passed the check.
finished=false
clear_unfinished() {
    $finished || rm -rf "$work" "$tmp" "$(dirname "$dest")/${package}_"*.tmp-extract.*
}
clear_unfinished
trap clear_unfinished EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Each file of the version as the signed Sources index lists it: address, name, size, SHA256.
apt-get "${opts[@]}" -q source --print-uris "$package=$version" > "$aptdir/uris" 2> "$aptdir/uris.err" \
    || fail "$suite's source index at $mirror has no $package $version:" \
        "$(sed 's/^/  /' "$aptdir/uris.err")"
mapfile -t files < <(sed -n "s/^'\([^']*\)' \([^ ]*\) \([0-9]*\) SHA256:\([0-9a-f]\{64\}\)$/\1 \2 \3 \4/p" "$aptdir/uris")
[ ${#files[@]} -gt 0 ] || fail "apt listed no file with a SHA256 for $package $version at $mirror."

rm -rf "$work"
mkdir -p "$work"
# apt checks every file it fetches against the signed Sources index. It keeps going past a
# file that fails (renamed NAME.FAILED) or cannot be fetched, so each file is looked at below.
(cd "$work" && apt-get "${opts[@]}" -q source --download-only "$package=$version" 2>&1) \
    | tee "$work/apt.log" >&2 || true

# why URI: apt's own words for a file it did not deliver.
why() {
    local line
    line="$(grep -F "$1" "$work/apt.log" | grep -E -m 1 '^[EW]: ' || true)"
    line="${line#*"$1"}"
    line="$(sed -E 's/^[[:space:]]+//; s/[[:space:]]*\[IP: [^]]*\]$//' <<< "$line")"
    echo "${line:-apt fetched nothing for it}"
}

# Every file the index lists must be here and match it. One exception: some archives lack a
# version's .dsc (they answer 404 for it). The orig tarballs still unpack without it, and its
# debian tarball, which only the .dsc can unpack, may then be missing too.
dsc="" main="" components=() problems=() lacking=()
for entry in "${files[@]}"; do
    read -r uri name size sha <<< "$entry"
    file="$work/$name"
    if [ -e "$file.FAILED" ]; then
        problems+=("  $name: failed apt's check: $(why "$uri")")
        continue
    elif [ ! -f "$file" ]; then
        reason="  $name: not fetched: $(why "$uri")"
        case "$name" in
            *.dsc | *.debian.tar.*) [[ "$reason" != *404* ]] || { lacking+=("$reason"); continue; } ;;
        esac
        problems+=("$reason")
        continue
    elif [ "$(stat -c %s "$file")" != "$size" ] \
        || [ "$(sha256sum < "$file" | cut -d ' ' -f 1)" != "$sha" ]; then
        problems+=("  $name: does not match the size and SHA256 the index gives")
        continue
    fi
    case "$name" in
        *.dsc) dsc="$file" ;;
        *.orig.tar.*) main="$file" ;;
        *.orig-*.tar.*) components+=("$file") ;;
    esac
done
# With the .dsc, nothing may be missing.
[ -z "$dsc" ] || problems+=("${lacking[@]}")
if [ ${#problems[@]} -gt 0 ]; then
    fail "$package $version from $mirror did not pass apt's check against $suite's Sources index:" \
        "${problems[@]}" "Nothing of it was kept. Check that $mirror serves Debian's files, or name" \
        "another Debian mirror in VEMORIN_MIRROR."
fi
[ -n "$dsc" ] || [ -n "$main" ] || fail "$suite's source index lists no orig tarball for $package $version."
echo "apt checked every file of $package $version used here against $suite's Sources index," \
    "whose release is signed with Debian's archive key." >&2

mkdir -p "$(dirname "$dest")"
if [ -n "$dsc" ]; then
    # The .dsc carries its uploader's signature, whose key no keyring here holds; apt has
    # already matched it against the signed index, so dpkg-source need not check it again.
    dpkg-source --no-check --no-copy -x "$dsc" "$tmp" >&2 \
        || fail "dpkg-source could not unpack $dsc."
else
    echo "$mirror lacks the .dsc of $package $version; unpacking its orig tarballs alone:" >&2
    printf '%s\n' "${lacking[@]}" >&2
    mkdir -p "$tmp"
    tar -xf "$main" -C "$tmp" --strip-components=1 || fail "could not unpack $main."
    for t in "${components[@]}"; do
        comp="${t##*.orig-}"
        comp="${comp%%.tar.*}"
        mkdir -p "$tmp/$comp"
        tar -xf "$t" -C "$tmp/$comp" --strip-components=1 || fail "could not unpack $t."
    done
fi
touch "$tmp/.unpacked"
rm -rf "$dest"
mv "$tmp" "$dest"
finished=true
echo "$dest"
