# Sourced by the scripts that run the game against the local test server.
#   install_test_server_packages   the server's npm packages, as locked in its package-lock.json
#   start_test_server LOG          starts it on a free loopback port, exports WNX_SERVER_URL and
#                                  WNX_SCORE_KEY (the key the server and the game share)
#   stop_test_server               stops it (start_test_server also does so when the shell exits)
test_server_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

install_test_server_packages() {
  [ -f "$test_server_root/tests/server/package-lock.json" ] || return 0
  if command -v npm >/dev/null 2>&1; then
    npm ci --prefix "$test_server_root/tests/server" --no-audit --no-fund --loglevel=error >/dev/null
  else
    echo "npm not found: the local test server's packages are not installed" >&2
  fi
}

start_test_server() {
  local log=$1 ready line
  # One score key per run unless one is given: the game encrypts each score with it and the
  # server decrypts with it. Passed in the environment, never on a command line.
  if [ -z "${WNX_SCORE_KEY:-}" ]; then
    WNX_SCORE_KEY=$(head -c 32 /dev/urandom | base64 | tr -d '\n')
  fi
  export WNX_SCORE_KEY
  ready=$(mktemp -u)
  mkfifo "$ready"
  node "$test_server_root/tests/server/index.js" --port 0 --no-stdin-watch < /dev/null > "$ready" 2> "$log" &
  test_server_pid=$!
  trap stop_test_server EXIT
  if ! read -r -t 20 line < "$ready"; then
    rm -f "$ready"
    echo "the local test server did not start; see $log" >&2
    return 1
  fi
  rm -f "$ready"
  case "$line" in
    LISTENING\ *) export WNX_SERVER_URL="http://${line#LISTENING }" ;;
    *) echo "unexpected line from the local test server: $line" >&2; return 1 ;;
  esac
}

stop_test_server() {
  if [ -n "${test_server_pid:-}" ]; then
    kill "$test_server_pid" 2>/dev/null || true
    wait "$test_server_pid" 2>/dev/null || true
    test_server_pid=
  fi
}
