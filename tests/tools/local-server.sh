# shellcheck shell=bash
# Sourced by the set-up tests: a scratch folder, $work, removed on exit together with the
# server below, which serves a folder over HTTP on 127.0.0.1 so that archives the tests make
# never leave this machine. Every request is logged to $server_log.
#   start_server DIR     sets $port and $server_pid
work="$(mktemp -d)"
server_pid=""
server_log="$work/requests"
stop() {
    [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT

start_server() {
    local out="$work/server.out"
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" > "$out" 2> "$server_log" &
    server_pid=$!
    port=""
    for _ in $(seq 100); do
        port="$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$out")"
        [ -n "$port" ] && return 0
        sleep 0.1
    done
    echo "error: the local archive server did not start" >&2
    exit 1
}
