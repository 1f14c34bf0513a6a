# shellcheck shell=bash disable=SC2034
# Sourced by the set-up scripts: where fetched sources, the private apt state and ccache's
# files live. Each user gets a cache of their own, since nobody else's is writable for them.
if [ -n "${VEMORIN_CACHE:-}" ]; then
    cache="$VEMORIN_CACHE"
elif [ "$(id -u)" -eq 0 ]; then
    cache=/var/cache/vemorin
else
    cache="${XDG_CACHE_HOME:-$HOME/.cache}/vemorin"
fi
