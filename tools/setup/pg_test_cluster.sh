# A throwaway PostgreSQL cluster on loopback for the tests. Sourced by ./test.sh.
# orvek_pg_start exports ORVEK_TEST_PG_HOST/PORT/USER/PASSWORD; orvek_pg_stop
# stops the server and removes its folder (it is also the EXIT trap).

ORVEK_PG_DIR=""

orvek_pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

orvek_pg_stop() {
  [ -n "$ORVEK_PG_DIR" ] || return 0
  if [ -f "$ORVEK_PG_DIR/data/postmaster.pid" ]; then
    orvek_pg_as_owner "$ORVEK_PG_BIN/pg_ctl" -D "$ORVEK_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1
  fi
  rm -rf "$ORVEK_PG_DIR"
  ORVEK_PG_DIR=""
}

orvek_pg_free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

orvek_pg_start() {
  ORVEK_PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$ORVEK_PG_BIN" ]; then
    echo "PostgreSQL server not installed: its tests will be skipped" >&2
    return 1
  fi
  ORVEK_PG_DIR=$(mktemp -d /tmp/orvek-pg.XXXXXX)
  trap orvek_pg_stop EXIT
  local password
  password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  printf '%s\n' "$password" >"$ORVEK_PG_DIR/pw"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres "$ORVEK_PG_DIR"
  fi
  chmod 700 "$ORVEK_PG_DIR"
  orvek_pg_as_owner "$ORVEK_PG_BIN/initdb" -D "$ORVEK_PG_DIR/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 --pwfile="$ORVEK_PG_DIR/pw" >"$ORVEK_PG_DIR/initdb.log" 2>&1 || {
    cat "$ORVEK_PG_DIR/initdb.log" >&2
    return 1
  }
  local port tries=0
  while :; do
    port=$(orvek_pg_free_port) || return 1
    if orvek_pg_as_owner "$ORVEK_PG_BIN/pg_ctl" -D "$ORVEK_PG_DIR/data" -l "$ORVEK_PG_DIR/server.log" -w -t 60 \
      -o "-p $port -k $ORVEK_PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
      start >/dev/null; then
      break
    fi
    tries=$((tries + 1))
    [ $tries -lt 5 ] || { cat "$ORVEK_PG_DIR/server.log" >&2; return 1; }
  done
  export ORVEK_TEST_PG_HOST=127.0.0.1 ORVEK_TEST_PG_PORT=$port ORVEK_TEST_PG_USER=postgres ORVEK_TEST_PG_PASSWORD=$password
  echo "Test PostgreSQL server on 127.0.0.1:$port"
}
