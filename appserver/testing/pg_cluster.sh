#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster for the tests, listening only on a Unix socket
# in its own folder:  pg_cluster.sh start DIR | stop DIR
# On start DIR/conninfo receives the connection string; without PostgreSQL's programs nothing is
# started and DIR/skipped says why (the tests then skip). The server refuses to run as root, so
# as root it runs as the user "postgres" (or "nobody") through runuser.
set -u
cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || bindir=$(dirname "$(command -v initdb 2>/dev/null || echo /none/initdb)")
as_owner() {
  if [ "$(id -u)" = 0 ]; then
    local user=postgres
    id "$user" >/dev/null 2>&1 || user=nobody
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}
case $cmd in
  start)
    rm -rf "$dir"; mkdir -p "$dir"
    if [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
      echo "PostgreSQL server programs (initdb, pg_ctl) are not installed" | tee "$dir/skipped"
      exit 0
    fi
    if [ "$(id -u)" = 0 ]; then
      user=postgres; id "$user" >/dev/null 2>&1 || user=nobody
      chown "$user" "$dir"; chmod 700 "$dir"
    fi
    as_owner "$bindir/initdb" -D "$dir/data" -U pxq -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
      { echo "initdb failed, see $dir/initdb.log" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -c listen_addresses= -F -c max_connections=200" start >/dev/null ||
      { echo "pg_ctl start failed, see $dir/server.log" >&2; exit 1; }
    echo "host=$dir dbname=postgres user=pxq" >"$dir/conninfo"
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1
    fi
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
