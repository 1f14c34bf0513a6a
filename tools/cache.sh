# shellcheck shell=bash disable=SC2034
# Sourced by the set-up scripts: where fetched sources, the private apt state and ccache's
# files live. Each user gets a cache of their own, since nobody else's is writable for them.
# A relative VEMORIN_CACHE is taken against the folder the command was run from; the result
# is exported, so the scripts this one starts agree on it wherever they run.
if [ -n "${VEMORIN_CACHE:-}" ]; then
    cache="$VEMORIN_CACHE"
elif [ "$(id -u)" -eq 0 ]; then
    cache=/var/cache/vemorin
elif [[ "${XDG_CACHE_HOME:-}" == /* ]]; then
    cache="$XDG_CACHE_HOME/vemorin"
else
    # The XDG base directory rules ignore a relative XDG_CACHE_HOME.
    cache="$HOME/.cache/vemorin"
fi
[[ "$cache" == /* ]] || cache="$(realpath -ms "$PWD/$cache")"
export VEMORIN_CACHE="$cache"

# The README command to run again after mending what an error names.
export VEMORIN_RERUN="${VEMORIN_RERUN:-tools/install.sh}"
