#!/usr/bin/env bash
# Which archive tools/fetch-source.sh takes from apt's sources: a table of source layouts in
# a temporary apt configuration (APT_CONFIG), each with third-party repositories beside
# Debian's. Third-party repositories sit on 127.0.0.1, and so does a copy of Debian's own
# signed trixie release file, so the table never leaves this machine. The last case fetches
# JUCE for real, with third-party entries listed in front of the machine's Debian archive.
#   tests/tools/fetch-source-test.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
fetch="$(cd "$here/../.." && pwd)/tools/fetch-source.sh"
# shellcheck source=tests/tools/local-server.sh
source "$here/local-server.sh"

# The machine's own Debian archive, and its signed trixie release file, as the script finds
# them with the machine's apt configuration.
debian="$(VEMORIN_CACHE="$work/machine" "$fetch" --mirror | tail -n 1)"
signed="$(find "$work/machine/apt/check/lists" -name '*_InRelease' -print -quit)"
[ -f "$signed" ] || { echo "error: no signed release file after finding $debian" >&2; exit 1; }

# Local archives: two serve Debian's signed release (a mirror and a second one that only a
# disabled entry or VEMORIN_MIRROR names), one serves it with a hash altered after signing.
serve="$work/serve"
for archive in debian debian-other tampered; do
    mkdir -p "$serve/$archive/dists/trixie"
    cp "$signed" "$serve/$archive/dists/trixie/InRelease"
done
sed -i '0,/^ [0-9a-f]\{64\} /s/^ [0-9a-f]/ x/' "$serve/tampered/dists/trixie/InRelease"
cmp -s "$signed" "$serve/tampered/dists/trixie/InRelease" && { echo "error: tampering failed" >&2; exit 1; }

start_server "$serve"
local_uri="http://127.0.0.1:$port"

failures=0
fail_case() {
    echo "FAIL $1: $2" >&2
    failures=$((failures + 1))
}

# Fixture helpers, each writing into the case's folder $etc.
new_apt_config() { # an empty apt configuration in $etc, for APT_CONFIG=$etc/apt.conf
    rm -rf "$etc"
    mkdir -p "$etc/sources.list.d" "$etc/lists/partial"
    touch "$etc/sources.list"
    printf 'Dir::Etc::sourcelist "%s/sources.list";\nDir::Etc::sourceparts "%s/sources.list.d";\nDir::State::lists "%s/lists";\n' \
        "$etc" "$etc" "$etc" > "$etc/apt.conf"
}
vendor_list() { # FILE ARCHIVE SUITE: a one-line entry with options in brackets
    echo "deb [arch=amd64 signed-by=/usr/share/keyrings/vendor.gpg] $local_uri/$2 $3 main" >> "$etc/$1"
}
deb822() { # FILE URI SUITES [ENABLED [KEYRING]]: KEYRING is Debian's unless named
    {
        printf 'Types: deb deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$2" "$3"
        [ -z "${4:-}" ] || printf 'Enabled: %s\n' "$4"
        printf 'Signed-By: %s\n\n' "${5:-/usr/share/keyrings/debian-archive-keyring.gpg}"
    } >> "$etc/$1"
}
apt_knows() { # ARCHIVE SUITE ORIGIN: apt holds a Release for it naming ORIGIN, as after an update
    local base="$etc/lists/127.0.0.1:${port}_$1_dists_$2"
    printf 'Origin: %s\nLabel: %s\nSuite: %s\nCodename: %s\n' "$3" "$3" "$2" "$2" > "${base}_Release"
    : > "${base}_main_binary-amd64_Packages"
}

# Each layout sets up $etc; the table below names what the script must choose.
layout_list_before_deb822() {
    vendor_list sources.list.d/a-browser.list vendor-a stable
    vendor_list sources.list.d/b-containers.list vendor-b bookworm
    deb822 sources.list.d/debian.sources "$local_uri/debian" "bookworm bookworm-updates"
}
layout_vendor_sources_sorting_first() {
    deb822 sources.list.d/00-vendor.sources "https://127.0.0.1:1/vendor-https" "bookworm" "" /usr/share/keyrings/vendor.gpg
    deb822 sources.list.d/debian.sources "$local_uri/debian" "bookworm"
}
layout_one_file_signed_by() {
    vendor_list sources.list vendor-c stable
    echo "deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] $local_uri/debian bookworm main" >> "$etc/sources.list"
}
layout_stanzas_vendor_first() {
    printf '# Written by a vendor'"'"'s installer\n\n' > "$etc/sources.list.d/mixed.sources"
    deb822 sources.list.d/mixed.sources "$local_uri/vendor-a" "stable" "" /usr/share/keyrings/vendor.gpg
    printf '# Debian\n' >> "$etc/sources.list.d/mixed.sources"
    deb822 sources.list.d/mixed.sources "$local_uri/debian" "bookworm"
}
layout_one_file_vendor_first() {
    vendor_list sources.list vendor-c stable
    echo "deb [ arch=amd64,i386 lang=none ] $local_uri/debian bookworm main contrib" >> "$etc/sources.list"
    echo "deb-src $local_uri/debian bookworm main" >> "$etc/sources.list"
}
layout_disabled_entries() {
    echo "# deb $local_uri/debian-other bookworm main" >> "$etc/sources.list"
    deb822 sources.list.d/00-old.sources "$local_uri/debian-other" "bookworm" false
    deb822 sources.list.d/01-old.sources "$local_uri/debian-other" "bookworm" no
    deb822 sources.list.d/debian.sources "$local_uri/debian" "bookworm"
    echo "deb $local_uri/debian-other bookworm main" > "$etc/sources.list.d/other.list.disabled"
}
layout_mirror_method() {
    vendor_list sources.list.d/a-browser.list vendor-a stable
    echo "$local_uri/debian" > "$etc/mirrors.txt"
    echo "deb mirror+file:$etc/mirrors.txt bookworm main" > "$etc/sources.list.d/debian.list"
}
layout_vendor_release_says_debian() {
    vendor_list sources.list.d/a-lookalike.list tampered stable
    apt_knows tampered stable Debian
    deb822 sources.list.d/debian.sources "$local_uri/debian" "bookworm"
}
layout_vendor_release_says_vendor() {
    vendor_list sources.list.d/a-browser.list vendor-d stable
    apt_knows vendor-d stable Vendor
    deb822 sources.list.d/debian.sources "$local_uri/debian" "bookworm"
}
layout_only_vendors() {
    vendor_list sources.list.d/a-browser.list vendor-a stable
    deb822 sources.list.d/00-vendor.sources "$local_uri/vendor-b" "bookworm"
    vendor_list sources.list.d/tampered.list tampered stable
}
layout_only_vendors_apt_knows() {
    vendor_list sources.list.d/a-browser.list vendor-d stable
    apt_knows vendor-d stable Vendor
}
layout_unreadable() {
    vendor_list sources.list vendor-a stable
    echo "deb [trusted=yes] $local_uri/debian bookworm main" >> "$etc/sources.list"
    echo "deb $local_uri/debian bookworm contrib" >> "$etc/sources.list"
}
layout_none() { :; }

# Without lists from an earlier apt update (as in every case here but those that make them
# with apt_knows), entries that trust Debian's archive keyring are asked before the rest.
# name | layout | VEMORIN_MIRROR | expected archive, or "error" | archives never asked (regex)
# | what an error must say (regex; a leading ! for what it must not say)
cases=(
    "one-line lists before deb822|list_before_deb822||$local_uri/debian/|/vendor-"
    "vendor deb822 file sorting first, https|vendor_sources_sorting_first||$local_uri/debian/|"
    "one sources.list, vendor line first|one_file_vendor_first||$local_uri/debian/|"
    "one sources.list, Debian's line names its keyring|one_file_signed_by||$local_uri/debian/|/vendor-"
    "one .sources file, vendor stanza first|stanzas_vendor_first||$local_uri/debian/|/vendor-a/"
    "disabled and commented entries|disabled_entries||$local_uri/debian/|/debian-other/"
    "mirror+file address|mirror_method||mirror+file:%ETC%/mirrors.txt/|"
    "vendor Release claims Debian|vendor_release_says_debian||$local_uri/debian/|"
    "vendor Release names the vendor|vendor_release_says_vendor||$local_uri/debian/|/vendor-d/"
    "VEMORIN_MIRROR wins|list_before_deb822|$local_uri/debian-other|$local_uri/debian-other|/debian/|/vendor-"
    "only third-party sources|only_vendors||error||check that it can be reached"
    "VEMORIN_MIRROR at a vendor|list_before_deb822|$local_uri/vendor-a|error|/debian/"
    "VEMORIN_MIRROR without a scheme|list_before_deb822|127.0.0.1:$port/debian|error|.|is not an address such as http://"
    "only vendors apt knows as such|only_vendors_apt_knows||error|/vendor-d/|!check that it can be reached"
    "sources apt cannot read|unreadable||error|"
    "no sources at all|none||error|"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name layout mirror expected never says <<< "$row"
    etc="$work/case/$layout${mirror:+-mirror}"
    new_apt_config
    "layout_$layout"
    expected="${expected//%ETC%/$etc}"
    asked_before="$(wc -l < "$server_log")"

    status=0
    APT_CONFIG="$etc/apt.conf" VEMORIN_CACHE="$etc/cache" VEMORIN_MIRROR="$mirror" \
        "$fetch" --mirror > "$etc/out" 2> "$etc/err" || status=$?
    got="$(tail -n 1 "$etc/out")"
    asked="$(tail -n "+$((asked_before + 1))" "$server_log" | grep -o '"GET [^ ]*' || true)"

    if [ -n "$never" ] && grep -qE "$never" <<< "$asked"; then
        fail_case "$name" "asked an archive it must not: $(grep -E "$never" <<< "$asked" | head -n 1)"
    elif [ "$expected" != error ]; then
        if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
            fail_case "$name" "chose '$got' (exit $status); expected $expected. $(cat "$etc/err")"
        else
            echo "ok   $name"
        fi
    elif [ "$status" -eq 0 ]; then
        fail_case "$name" "chose $got; expected an error"
    elif ! grep -q VEMORIN_MIRROR "$etc/err"; then
        fail_case "$name" "the error does not name VEMORIN_MIRROR: $(cat "$etc/err")"
    elif [ "$layout" != none ] && ! grep -q "127.0.0.1" "$etc/err"; then
        fail_case "$name" "the error does not say which address was tried: $(cat "$etc/err")"
    elif [[ "$says" == !* ]] && grep -qE "${says#!}" "$etc/err"; then
        fail_case "$name" "the error says '${says#!}': $(cat "$etc/err")"
    elif [[ "$says" != !* ]] && ! grep -qE "$says" "$etc/err"; then
        fail_case "$name" "the error does not say '$says': $(cat "$etc/err")"
    else
        echo "ok   $name, which the user sees as:"
        sed 's/^/       /' "$etc/err"
    fi
done

# For real: third-party entries in front of the machine's Debian archive, a relative cache.
etc="$work/case/real"
new_apt_config
vendor_list sources.list vendor-a stable
deb822 sources.list.d/00-vendor.sources "$local_uri/vendor-b" "bookworm"
deb822 sources.list.d/debian.sources "$debian" "bookworm"
status=0
(cd "$etc" && APT_CONFIG="$etc/apt.conf" VEMORIN_CACHE=relative-cache "$fetch" > out 2> err) || status=$?
juce="$(tail -n 1 "$etc/out")"
if [ "$status" -ne 0 ]; then
    fail_case "real fetch" "exit $status: $(tail -n 20 "$etc/err")"
elif [ "$juce" != "$etc/relative-cache/src/juce-8.0.6+ds-2" ] || [ ! -f "$juce/modules/juce_core/juce_core.h" ]; then
    fail_case "real fetch" "no JUCE tree in the relative cache: $juce"
elif grep -qiE "no public key|cannot verify|signature found" "$etc/err"; then
    fail_case "real fetch" "misleading signature warnings: $(grep -iE "public key|verify" "$etc/err")"
elif compgen -G "$etc/relative-cache/src/*.orig.tar.*" > /dev/null; then
    fail_case "real fetch" "a second copy of the orig tarball was left in $etc/relative-cache/src"
elif ! grep -q "Debian's archive: $debian " "$etc/err"; then
    fail_case "real fetch" "did not report the archive it used: $(cat "$etc/err")"
else
    echo "ok   real fetch of JUCE with third-party entries first, into a relative cache"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures case(s) failed" >&2
    exit 1
fi
echo "All fetch-source cases passed"
