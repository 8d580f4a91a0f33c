#!/bin/sh
# Stands in for the start-up of the official MariaDB and MySQL images: on a first start it
# initialises the data folder from the image variables (MYSQL_ROOT_PASSWORD or
# MYSQL_ALLOW_EMPTY_PASSWORD, MYSQL_DATABASE, MYSQL_USER, MYSQL_PASSWORD), then it runs the server on
# every address.
set -e
data=/var/lib/mysql
# The MySQL image's clients have the mysql names, the MariaDB image's their own.
if command -v mariadb >/dev/null 2>&1; then client=mariadb admin=mariadb-admin; else client=mysql admin=mysqladmin; fi
if [ ! -d "$data/mysql" ]; then
  mariadb-install-db --no-defaults --user=root --datadir="$data" --auth-root-authentication-method=normal \
    --skip-test-db >/tmp/install.log 2>&1 || { cat /tmp/install.log >&2; exit 1; }
  mariadbd --no-defaults --user=root --datadir="$data" --skip-networking --socket=/run/mysqld/init.sock &
  pid=$!
  tries=0
  until $admin --no-defaults --socket=/run/mysqld/init.sock ping --silent >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -lt 300 ] || { echo "the server did not come up" >&2; exit 1; }
    sleep 0.1
  done
  quote() { printf "%s" "$1" | sed "s/'/''/g"; }
  sql="DELETE FROM mysql.user WHERE User='';"
  if [ -n "${MYSQL_ROOT_PASSWORD:-}" ]; then
    pw=$(quote "$MYSQL_ROOT_PASSWORD")
    sql="$sql CREATE USER 'root'@'%' IDENTIFIED BY '$pw'; GRANT ALL ON *.* TO 'root'@'%' WITH GRANT OPTION;"
    sql="$sql ALTER USER 'root'@'localhost' IDENTIFIED BY '$pw';"
  elif [ "${MYSQL_ALLOW_EMPTY_PASSWORD:-}" = yes ]; then
    sql="$sql CREATE USER 'root'@'%'; GRANT ALL ON *.* TO 'root'@'%' WITH GRANT OPTION;"
  else
    echo "Database is uninitialized and password option is not specified" >&2
    exit 1
  fi
  if [ -n "${MYSQL_DATABASE:-}" ]; then
    sql="$sql CREATE DATABASE IF NOT EXISTS \`$MYSQL_DATABASE\`;"
  fi
  if [ -n "${MYSQL_USER:-}" ]; then
    sql="$sql CREATE USER '$(quote "$MYSQL_USER")'@'%' IDENTIFIED BY '$(quote "${MYSQL_PASSWORD:-}")';"
    sql="$sql GRANT ALL ON \`${MYSQL_DATABASE:-}\`.* TO '$(quote "$MYSQL_USER")'@'%';"
  fi
  echo "$sql FLUSH PRIVILEGES;" | $client --no-defaults --socket=/run/mysqld/init.sock -uroot
  kill "$pid"
  wait "$pid" || true
fi
exec mariadbd --no-defaults --user=root --datadir="$data" --bind-address=0.0.0.0 --port=3306 \
  --socket=/run/mysqld/mysqld.sock
