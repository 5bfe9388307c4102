#!/usr/bin/env bash
# A throw-away PostgreSQL server for the school server's tests and benchmark: a new cluster in a
# temporary folder, listening on a Unix socket in that folder only (no TCP port), trusting the
# local user "pennyroad", stopped and removed again by "stop".
#
#   scripts/scratch-postgres.sh start STATE [--durable]   prints the connection string
#   scripts/scratch-postgres.sh stop STATE
#
# STATE is a folder of the caller's (a ctest fixture's, a benchmark's) where "start" leaves the
# connection string (STATE/conninfo) and the cluster's place, for "stop". The cluster itself lives
# under /tmp, so the socket's path stays short and the server's user can reach it. initdb refuses
# to run as root: as root, the server runs as "nobody". A test cluster skips every disk flush
# (nothing in it outlives the run); --durable keeps the flushes of the write-ahead log and commits
# as SQLite's WAL mode with synchronous=NORMAL does (the benchmark compares the two).
set -euo pipefail

usage() {
  echo "usage: $0 start STATE [--durable] | stop STATE" >&2
  exit 2
}
[ $# -ge 2 ] || usage
command=$1
state=$2
durable=0
[ "${3:-}" = "--durable" ] && durable=1

# The server's own programs are not on PATH in Debian: the newest installed version's folder.
find_bindir() {
  local dir
  for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
      echo "$dir"
      return 0
    fi
  done
  if command -v pg_config >/dev/null && [ -x "$(pg_config --bindir)/initdb" ]; then
    pg_config --bindir
    return 0
  fi
  return 1
}

# Runs a command as the cluster's owner: this user, or "nobody" for root.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  local cluster
  [ -f "$state/cluster" ] || return 0
  cluster=$(cat "$state/cluster")
  local bindir
  bindir=$(find_bindir) || true
  if [ -n "$bindir" ] && [ -f "$cluster/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$cluster/data" -m fast -w -t 30 stop >/dev/null || true
  fi
  case "$cluster" in
    /tmp/pennyroad-postgres.*) rm -rf "$cluster" ;;
  esac
  rm -f "$state/cluster" "$state/conninfo"
}

case "$command" in
  start)
    bindir=$(find_bindir) || {
      echo "scratch-postgres: PostgreSQL's server programs (initdb, pg_ctl) are not installed;" \
        "scripts/install-deps.sh installs them (Debian's postgresql package)" >&2
      exit 3
    }
    mkdir -p "$state"
    # A cluster left by a run that was cut short goes first.
    stop_cluster
    cluster=$(mktemp -d /tmp/pennyroad-postgres.XXXXXX)
    echo "$cluster" > "$state/cluster"
    if [ "$(id -u)" -eq 0 ]; then
      chown nobody "$cluster"
    fi
    if ! as_owner "$bindir/initdb" -D "$cluster/data" -U pennyroad --auth=trust --no-sync -E UTF8 \
      --no-locale > "$cluster/initdb.log" 2>&1; then
      echo "scratch-postgres: initdb failed:" >&2
      cat "$cluster/initdb.log" >&2
      stop_cluster
      exit 1
    fi
    settings="-k $cluster -c listen_addresses= -c max_connections=200"
    if [ "$durable" -eq 1 ]; then
      settings="$settings -c synchronous_commit=off"
    else
      settings="$settings -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    fi
    if ! as_owner "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 30 \
      -o "$settings" start > /dev/null; then
      echo "scratch-postgres: the server did not start:" >&2
      cat "$cluster/server.log" >&2 || true
      stop_cluster
      exit 1
    fi
    echo "host=$cluster user=pennyroad dbname=postgres" > "$state/conninfo"
    cat "$state/conninfo"
    ;;
  stop)
    stop_cluster
    ;;
  *)
    usage
    ;;
esac
