# shellcheck shell=bash disable=SC2154
# Sourced by the set-up tests: serves a folder over HTTP on 127.0.0.1, so that archives the
# tests make never leave this machine. Every request is logged to $server_log. Needs $work,
# the test's scratch folder.
#   start_server DIR     sets $port and $server_pid
server_pid=""
start_server() {
    local out="$work/server.out"
    server_log="$work/requests"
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
stop_server() {
    [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
}
