#!/bin/sh
# Stands in for the start-up of the official PostgreSQL image: on a first start it initialises the
# data folder from the image variables (POSTGRES_USER, POSTGRES_PASSWORD or
# POSTGRES_HOST_AUTH_METHOD=trust, POSTGRES_DB), then it runs the server on every address.
set -e
bin=/usr/lib/postgresql/15/bin
data=/var/lib/postgresql/data
mkdir -p "$data" /run/postgresql
chown -R postgres:postgres "$data" /run/postgresql
chmod 700 "$data"
as_postgres() { su -s /bin/sh postgres -c "$1"; }
if [ ! -s "$data/PG_VERSION" ]; then
  user=${POSTGRES_USER:-postgres}
  if [ -n "${POSTGRES_PASSWORD:-}" ]; then
    printf '%s\n' "$POSTGRES_PASSWORD" >/tmp/pwfile
    chown postgres /tmp/pwfile
    auth=scram-sha-256
    password_option=--pwfile=/tmp/pwfile
  elif [ "${POSTGRES_HOST_AUTH_METHOD:-}" = trust ]; then
    auth=trust
    password_option=
  else
    echo "Database is uninitialized and superuser password is not specified" >&2
    exit 1
  fi
  export INITDB_USER="$user"
  as_postgres "$bin/initdb -D $data -U \"\$INITDB_USER\" --auth=$auth $password_option --no-locale -E UTF8" \
    >/tmp/initdb.log 2>&1 || { cat /tmp/initdb.log >&2; exit 1; }
  rm -f /tmp/pwfile
  echo "host all all 0.0.0.0/0 $auth" >>"$data/pg_hba.conf"
  as_postgres "$bin/pg_ctl -D $data -w -o '-c listen_addresses= -k /run/postgresql' start" >/dev/null
  export PGPASSWORD="${POSTGRES_PASSWORD:-}" NEW_DB="${POSTGRES_DB:-$user}"
  if [ "$NEW_DB" != postgres ]; then
    as_postgres "$bin/psql -v ON_ERROR_STOP=1 -h /run/postgresql -U \"\$INITDB_USER\" -d postgres \
      -c \"CREATE DATABASE \\\"\$NEW_DB\\\"\"" >/dev/null
  fi
  as_postgres "$bin/pg_ctl -D $data -w stop" >/dev/null
fi
exec su -s /bin/sh postgres -c "exec $bin/postgres -D $data -c listen_addresses='*' -k /run/postgresql"
