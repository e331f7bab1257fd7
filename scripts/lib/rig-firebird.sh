# shellcheck shell=bash
# The rig's Firebird server, sourced at the top of scripts/rig.sh.
#
# By default a private server: its own root folder under <state>/firebird
# (links to the system's plugins, libraries and messages), its own security
# database made for this run, its own lock and temporary folders, listening on
# 127.0.0.1 on a free port. Nothing of the machine's own server is read for
# users or written. ORV_FB_HOST/ORV_FB_PORT name an existing server instead;
# then the rig only checks that it accepts the password.
#
# Reads: state, logs, password (SYSDBA's; scripts/rig.sh), ORV_FB_HOST,
#        ORV_FB_PORT, ORV_RIG_OWN_SERVER.
# Sets:  fb_server, fb_system_root, fb_security_sql (the system's Firebird),
#        fb_dir, fb_root (the private root: prepare_engine_root),
#        fb_host, fb_port (the server used), fb_pid (the server started).
# Calls: die, record_pid, stop_pid (scripts/rig.sh).
declare -g state logs password

readonly FB_PORT_FIRST=20000
readonly FB_PORT_LAST=32000 # below Linux's range for outgoing connections

# The system's Firebird 3 installation: the server, the folder with plugins/,
# and the script that lays out a security database.
find_firebird_install() {
  local d
  fb_server=
  for d in /usr/sbin/firebird /opt/firebird/bin/firebird; do
    [ -x "$d" ] && fb_server=$d && break
  done
  [ -n "$fb_server" ] || die "no Firebird server program found (run scripts/install-deps.sh)"
  fb_system_root=
  for d in /usr/lib/*-linux-gnu/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
    if [ -f "$d/plugins/libEngine12.so" ] && [ -f "$d/intl/libfbintl.so" ] && [ -e "$d/firebird.msg" ]; then
      # The server's own word size: a 64-bit server loads 64-bit plugins.
      case $d in
        */i386-linux-gnu/*) [ "$(getconf LONG_BIT)" = 32 ] || continue ;;
      esac
      fb_system_root=$d
      break
    fi
  done
  [ -n "$fb_system_root" ] || die "no Firebird 3 plugins folder found (run scripts/install-deps.sh)"
  fb_security_sql=
  for d in /usr/share/firebird/3.0/security.sql "$fb_system_root/misc/security.sql"; do
    [ -f "$d" ] && fb_security_sql=$d && break
  done
  [ -n "$fb_security_sql" ] || die "Firebird's security.sql not found (run scripts/install-deps.sh)"
}

# Local TCP ports in any state (listening or connected), from the kernel's tables.
ports_in_use() {
  local hex
  while read -r hex; do
    [ -z "$hex" ] || echo $((16#$hex))
  done < <(awk 'FNR > 1 { split($2, a, ":"); print a[2] }' /proc/net/tcp /proc/net/tcp6 2>/dev/null)
}

# A port that nothing uses now; the start checks that the server really got it.
pick_port() {
  local used port i
  used=" $(ports_in_use | sort -u | tr '\n' ' ') "
  for ((i = 0; i < 200; i++)); do
    port=$((FB_PORT_FIRST + (RANDOM * 32768 + RANDOM) % (FB_PORT_LAST - FB_PORT_FIRST + 1)))
    if [[ $used != *" $port "* ]]; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

# Socket inodes listening on that port, any address.
listening_inodes() {
  local hex
  hex=$(printf '%04X' "$1")
  awk -v p="$hex" 'FNR > 1 && $4 == "0A" { split($2, a, ":"); if (a[2] == p) print $10 }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# True when process $1 holds a socket listening on port $2: a server of
# someone else that took the port first is not ours.
pid_listens_on() {
  local pid=$1 port=$2 inode fd
  for inode in $(listening_inodes "$port"); do
    for fd in /proc/"$pid"/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "socket:[$inode]" ] && return 0
    done
  done
  return 1
}

# The password goes through the environment, never on a command line.
server_accepts_password() {
  ISC_USER=SYSDBA ISC_PASSWORD=$password timeout 20 \
    fbsvcmgr "$fb_host/$fb_port:service_mgr" info_server_version >/dev/null 2>&1
}

sql_quote() {
  printf '%s' "${1//\'/\'\'}"
}

# The environment of every engine the rig runs on its own root.
private_engine() {
  FIREBIRD=$fb_root FIREBIRD_LOCK=$fb_dir/lock FIREBIRD_TMP=$fb_dir/tmp "$@"
}

write_firebird_conf() {
  local port=$1
  cat >"$fb_root/firebird.conf" <<EOF
# Written by scripts/rig.sh for this run only.
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $fb_root/security3.fdb
UdfAccess = None
EOF
}

make_private_root() {
  fb_dir=$state/firebird
  fb_root=$fb_dir/root
  rm -rf "$fb_dir" || die "cannot remove the old $fb_dir"
  mkdir -p "$fb_root/intl" "$fb_dir/lock" "$fb_dir/tmp" || die "cannot create $fb_dir"
  local f
  for f in plugins lib UDF firebird.msg plugins.conf; do
    [ -e "$fb_system_root/$f" ] || continue
    ln -s "$(readlink -f "$fb_system_root/$f")" "$fb_root/$f" || die "cannot link $fb_root/$f"
  done
  # A linked character-set module registers under its real path and the
  # private root then lacks WIN1252: a copy.
  cp "$fb_system_root/intl/libfbintl.so" "$fb_root/intl/" || die "cannot copy libfbintl.so"
  if [ -e "$fb_system_root/intl/fbintl.conf" ]; then
    cp "$(readlink -f "$fb_system_root/intl/fbintl.conf")" "$fb_root/intl/fbintl.conf" || die "cannot copy fbintl.conf"
  fi
  cat >"$fb_root/databases.conf" <<EOF
security.db = $fb_root/security3.fdb
{
	RemoteAccess = false
}
EOF
}

# Made with the embedded engine on the private root, whose configuration
# names this file as the security database: user commands go nowhere else.
make_security_db() {
  local db=$fb_root/security3.fdb log=$logs/firebird-security.log
  grep -qxF "SecurityDatabase = $db" "$fb_root/firebird.conf" || die "the private firebird.conf does not name $db"
  {
    printf "create database '%s';\n" "$(sql_quote "$db")"
    cat "$fb_security_sql"
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$(sql_quote "$password")"
  } | private_engine timeout 60 isql-fb -q -user SYSDBA >"$log" 2>&1 ||
    die "could not create the security database (see $log)"
  # isql reports failed statements on its output and still exits 0.
  [ -s "$log" ] && die "could not create the security database (see $log)"
  [ -f "$db" ] || die "the security database was not created (see $log)"
}

# Starts the server on `port`; true once it listens there. On false it has
# been stopped again (someone else took the port first).
try_start_server() {
  local port=$1 pid i
  write_firebird_conf "$port"
  # A plain command, so that $! is the server itself.
  FIREBIRD=$fb_root FIREBIRD_LOCK=$fb_dir/lock FIREBIRD_TMP=$fb_dir/tmp \
    setsid "$fb_server" </dev/null >>"$logs/firebird.log" 2>&1 &
  pid=$!
  record_pid "$pid"
  for ((i = 0; i < 200; i++)); do
    kill -0 "$pid" 2>/dev/null || die "the Firebird server exited at start (see $logs/firebird.log)"
    if pid_listens_on "$pid" "$port"; then
      fb_pid=$pid
      return 0
    fi
    # A server that cannot bind stays up without listening.
    [ $i -ge 20 ] && [ -n "$(listening_inodes "$port")" ] && break
    sleep 0.05
  done
  stop_pid "$pid"
  return 1
}

# The private root with its own security database, made whatever server is
# used: a 64-bit program of the run that opens a database with the embedded
# engine reads its configuration, and would otherwise open the machine's
# security database (for its user mappings) and write to it.
prepare_engine_root() {
  find_firebird_install
  make_private_root
  write_firebird_conf 0
  make_security_db
}

start_private_firebird() {
  local attempt port
  fb_host=127.0.0.1
  for ((attempt = 0; attempt < 20; attempt++)); do
    port=$(pick_port) || die "no free TCP port between $FB_PORT_FIRST and $FB_PORT_LAST"
    if try_start_server "$port"; then
      fb_port=$port
      server_accepts_password || die "the private Firebird server rejects the SYSDBA password (see $logs/firebird.log)"
      echo "firebird: private server pid $fb_pid on $fb_host:$fb_port (root $fb_root)"
      return
    fi
  done
  die "the private Firebird server found no free port (see $logs/firebird.log)"
}

# An existing server, named by ORV_FB_HOST/ORV_FB_PORT: only checked.
use_existing_firebird() {
  fb_host=${ORV_FB_HOST:-127.0.0.1}
  fb_port=${ORV_FB_PORT:-3050}
  [[ $fb_port =~ ^[0-9]+$ ]] || die "ORV_FB_PORT is not a port number"
  server_accepts_password ||
    die "the server named by ORV_FB_HOST/ORV_FB_PORT ($fb_host:$fb_port) does not answer or does not accept SYSDBA with ORV_FB_PASSWORD; unset both to let the rig start a server of its own"
  echo "firebird: using the existing server on $fb_host:$fb_port"
}

# ORV_FB_HOST/ORV_FB_PORT as a rig's env.sh left them in a shell name that
# rig's own server, never one to reuse.
start_firebird() {
  local named="${ORV_FB_HOST:-127.0.0.1}/${ORV_FB_PORT:-3050}"
  if { [ -n "${ORV_FB_HOST:-}" ] || [ -n "${ORV_FB_PORT:-}" ]; } && [ "$named" != "${ORV_RIG_OWN_SERVER:-}" ]; then
    use_existing_firebird
  else
    start_private_firebird
  fi
}
