#!/bin/sh
# Builds the images the container tests run, from this machine's own packages, into the Podman
# storage the caller's environment names (CONTAINERS_CONF, CONTAINERS_STORAGE_CONF):
#   localhost/tessary-test/busybox:1   busybox-static and its links
#   localhost/tessary-test/php:1       the same with the host's PHP CLI (and a docker-php-ext-install
#                                      that only says what it was asked to install)
#   docker.io/library/mariadb:11       MariaDB's server and its clients under their mariadb names, and
#   docker.io/library/mysql:8          the same with the clients under their mysql names; both start
#                                      through a stand-in for the official images' start-up
#   docker.io/library/postgres:16      PostgreSQL server and clients, likewise
# Nothing is pulled. Usage: make-test-images.sh PODMAN WORKDIR [image…]   (default: all)
set -eu
podman=$1
work=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- busybox php mariadb postgres

# A root folder with busybox as /bin/sh and every applet it has.
base_root() {
  root=$1
  rm -rf "$root"
  mkdir -p "$root/bin" "$root/etc" "$root/tmp" "$root/root" "$root/usr/share/zoneinfo/Etc"
  chmod 1777 "$root/tmp"
  cp /bin/busybox "$root/bin/busybox"
  for applet in $(/bin/busybox --list); do
    [ "$applet" = busybox ] || ln -s busybox "$root/bin/$applet"
  done
  cp /usr/share/zoneinfo/Etc/UTC "$root/usr/share/zoneinfo/Etc/UTC"
  cp /usr/share/zoneinfo/Etc/UTC "$root/usr/share/zoneinfo/UTC"
  printf 'root:x:0:0:root:/root:/bin/sh\nmysql:x:100:101::/var/lib/mysql:/bin/false\npostgres:x:102:103::/var/lib/postgresql:/bin/sh\n' >"$root/etc/passwd"
  printf 'root:x:0:\nmysql:x:101:\npostgres:x:103:\n' >"$root/etc/group"
}

# Copies programs (or libraries) with every shared library they load, at their own paths.
copy_with_libraries() {
  root=$1
  shift
  for file in "$@"; do
    [ -e "$root$file" ] || install -D "$file" "$root$file"
    for library in $(ldd "$file" 2>/dev/null | grep -o '/[^ ]*' || true); do
      [ -e "$root$library" ] || install -D "$library" "$root$library"
    done
  done
}

import() {
  root=$1
  shift
  name=$1
  shift
  tar -C "$root" -cf "$root.tar" .
  "$podman" import "$@" "$root.tar" "$name" >/dev/null
  rm -rf "$root" "$root.tar"
}

for image in "$@"; do
  case $image in
  busybox)
    base_root "$work/busybox"
    import "$work/busybox" localhost/tessary-test/busybox:1
    ;;
  php)
    base_root "$work/php"
    php=$(readlink -f /usr/bin/php)
    copy_with_libraries "$work/php" "$php"
    mkdir -p "$work/php/usr/local/bin"
    ln -s "$php" "$work/php/usr/local/bin/php"
    printf 'date.timezone = UTC\n' >"$work/php/usr/local/bin/php.ini"
    install -m 755 "$here/docker-php-ext-install" "$work/php/usr/local/bin/docker-php-ext-install"
    import "$work/php" localhost/tessary-test/php:1 --change 'ENV=PATH=/usr/local/bin:/usr/bin:/bin' \
      --change 'ENV=PHPRC=/usr/local/bin/php.ini'
    ;;
  mariadb)
    base_root "$work/mariadb"
    copy_with_libraries "$work/mariadb" /usr/sbin/mariadbd /usr/bin/mariadb /usr/bin/mariadb-dump \
      /usr/bin/mariadb-admin /usr/bin/my_print_defaults /usr/bin/resolveip
    cp /usr/bin/mariadb-install-db "$work/mariadb/usr/bin/"
    mkdir -p "$work/mariadb/usr/share" "$work/mariadb/run/mysqld" "$work/mariadb/var/lib/mysql"
    cp -r /usr/share/mysql "$work/mariadb/usr/share/"
    install -m 755 "$here/mariadb-entrypoint.sh" "$work/mariadb/entrypoint.sh"
    # Like the official images: MariaDB's has only its own client names, MySQL's only the mysql ones.
    tar -C "$work/mariadb" -cf "$work/mariadb.tar" .
    "$podman" import --change 'ENTRYPOINT=["/entrypoint.sh"]' "$work/mariadb.tar" docker.io/library/mariadb:11 >/dev/null
    rm -f "$work/mariadb.tar"
    mv "$work/mariadb/usr/bin/mariadb" "$work/mariadb/usr/bin/mysql"
    mv "$work/mariadb/usr/bin/mariadb-dump" "$work/mariadb/usr/bin/mysqldump"
    mv "$work/mariadb/usr/bin/mariadb-admin" "$work/mariadb/usr/bin/mysqladmin"
    import "$work/mariadb" docker.io/library/mysql:8 --change 'ENTRYPOINT=["/entrypoint.sh"]'
    ;;
  postgres)
    base_root "$work/postgres"
    bin=/usr/lib/postgresql/15/bin
    copy_with_libraries "$work/postgres" $bin/postgres $bin/initdb $bin/pg_ctl $bin/pg_dump $bin/psql \
      $bin/pg_isready
    # Every module but the JIT (which would bring all of LLVM along).
    for module in /usr/lib/postgresql/15/lib/*.so; do
      case $module in */llvmjit*) continue ;; esac
      copy_with_libraries "$work/postgres" "$module"
    done
    mkdir -p "$work/postgres/usr/share/postgresql" "$work/postgres/usr/local/bin" "$work/postgres/run/postgresql" \
      "$work/postgres/var/lib/postgresql/data"
    cp -r /usr/share/postgresql/15 "$work/postgres/usr/share/postgresql/"
    for name in pg_dump psql pg_isready; do ln -s "$bin/$name" "$work/postgres/usr/local/bin/$name"; done
    install -m 755 "$here/postgres-entrypoint.sh" "$work/postgres/entrypoint.sh"
    import "$work/postgres" docker.io/library/postgres:16 --change 'ENTRYPOINT=["/entrypoint.sh"]' \
      --change 'ENV=TZ=UTC' --change 'ENV=PATH=/usr/local/bin:/usr/bin:/bin'
    ;;
  *)
    echo "make-test-images: unknown image $image" >&2
    exit 2
    ;;
  esac
done
