#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster for the tests, listening only on a Unix socket
# in its own folder:  pg_cluster.sh start DIR | stop DIR | restart DIR (a fast restart, which
# ends every connection, for tests of clients that must survive one)
# On start DIR/conninfo receives the connection string; without PostgreSQL's programs nothing is
# started and DIR/skipped says why (the tests then skip). The server refuses to run as root, so
# as root it runs as the user "postgres" (or "nobody") through runuser.
set -u
cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|restart DIR" >&2; exit 2; }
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
    # The cluster and its socket live in a short folder under /tmp: the server's user must reach
    # it (a checkout's folders may be closed to other users) and a socket path is limited to
    # about 100 bytes. DIR keeps the connection string and the cluster's folder.
    run=$(mktemp -d /tmp/pxqpg.XXXXXX) || exit 1
    echo "$run" >"$dir/cluster"
    if [ "$(id -u)" = 0 ]; then
      user=postgres; id "$user" >/dev/null 2>&1 || user=nobody
      chown "$user" "$run"; chmod 700 "$run"
    fi
    as_owner "$bindir/initdb" -D "$run/data" -U pxq -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
      { echo "initdb failed, see $dir/initdb.log" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$run/data" -l "$run/server.log" -w -t 60 \
      -o "-k $run -c listen_addresses= -F -c max_connections=200" start >/dev/null ||
      { echo "pg_ctl start failed, see $run/server.log" >&2; exit 1; }
    echo "host=$run dbname=postgres user=pxq" >"$dir/conninfo"
    ;;
  restart)
    run=$(cat "$dir/cluster" 2>/dev/null)
    [ -n "$run" ] || { echo "no cluster in $dir" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$run/data" -l "$run/server.log" -m fast -w -t 60 restart >/dev/null
    ;;
  stop)
    run=$(cat "$dir/cluster" 2>/dev/null)
    if [ -n "$run" ] && [ -f "$run/data/postmaster.pid" ]; then
      as_owner "$bindir/pg_ctl" -D "$run/data" -m immediate -w stop >/dev/null 2>&1
    fi
    case $run in /tmp/pxqpg.*) rm -rf "$run" ;; esac
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop|restart DIR" >&2; exit 2 ;;
esac
