#!/bin/bash
# Guards the class server's set-up as lernhilfe/README.md writes it: its marked blocks, run as
# written against a private server, give TLS only, pupils who reach only their own rows, a class
# login without table rights and a teacher who reads and renames everything.
#
#   readme_classserver.sh README.md klassenserver.sql
#
# The blocks are the admin's commands for a Debian server; only what cannot be the school's
# server here is swapped: the paths of the cluster and of the certificates for a private
# folder, the school's network for 127.0.0.1, systemctl for pg_ctl, "sudo -u postgres" for the
# private server's socket, the server's name for a hostaddr beside it (the certificate is still
# checked against the name). Debian's own pg_hba.conf lines allow only the server itself; the
# test's "school network" is the server itself, so initdb's host lines are left out.
set -euo pipefail

readme=$(realpath "$1")
sql=$(realpath "$2")
pgbin=/usr/lib/postgresql/15/bin
for tool in "$pgbin/initdb" "$pgbin/pg_ctl" "$pgbin/createuser" psql openssl python3 setsid; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool fehlt"; exit 77; }
done

work=$(mktemp -d)
chmod 755 "$work"
data=$work/data
run=$work/run
stopServer() {
    if [ -f "$data/postmaster.pid" ]; then
        asServer "$pgbin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap stopServer EXIT

# The server runs as an unprivileged user where the test runs as root (PostgreSQL refuses root).
if [ "$(id -u)" = 0 ]; then
    serverUser=nobody
    asServerPrefix="setpriv --reuid=nobody --regid=nogroup --clear-groups"
else
    serverUser=$(id -un)
    asServerPrefix=""
fi
asServer() { $asServerPrefix "$@"; }

fail() { echo "FAIL: $*" >&2; [ -f "$run/server.log" ] && tail -20 "$run/server.log" >&2; exit 1; }

# One marked block of the README: the lines between the fence after "<!-- klassenserver:NAME -->"
# and the closing fence.
block() {
    awk -v mark="<!-- klassenserver:$1 -->" '
        $0 == mark { found = 1; next }
        found == 1 && /^```/ { found = 2; next }
        found == 2 && /^```/ { exit }
        found == 2 { print }' "$readme"
}
# What the test swaps in a block, and nothing else.
localise() {
    sed -e "s|^cd /root\$|cd '$work/admin'|" \
        -e "s|/etc/ssl/certs/|$work/certs/|g" \
        -e "s|/etc/ssl/private/|$work/private/|g" \
        -e "s|install -m 640 -g ssl-cert |install -m 600 -o $serverUser |" \
        -e "s|/etc/postgresql/15/main/|$data/|g" \
        -e "s|listen_addresses = '\*'|listen_addresses = '127.0.0.1'|" \
        -e "s|10\.1\.0\.0/16|127.0.0.1/32|g" \
        -e "s|^systemctl restart postgresql\$|$asServerPrefix $pgbin/pg_ctl -D '$data' -l '$run/server.log' -w restart >/dev/null|" \
        -e "s|^systemctl reload postgresql\$|$asServerPrefix $pgbin/pg_ctl -D '$data' reload >/dev/null|" \
        -e "s|^sudo -u postgres createuser |$pgbin/createuser |" \
        -e "s|^sudo -u postgres createdb |$pgbin/createdb |" \
        -e "s|host=schulserver |host=schulserver hostaddr=127.0.0.1 |g" \
        -e "s|/usr/share/quobel/klassenserver.sql|'$sql'|g"
}
for name in certificates server owner logins teacherpassword; do
    [ -n "$(block $name)" ] || fail "kein Block klassenserver:$name im README"
done

# The Debian cluster the README starts from: running, local connections by the socket only.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/admin" "$work/certs" "$work/private" "$data" "$run"
chown "$serverUser" "$data" "$run"
asServer "$pgbin/initdb" -D "$data" -U postgres --auth-local=trust --auth-host=reject >/dev/null
sed -i '/^host/d' "$data/pg_hba.conf"
# No TCP until the README's listen_addresses takes effect.
printf "listen_addresses = ''\nport = %s\nunix_socket_directories = '%s'\n" "$port" "$run" >>"$data/postgresql.conf"
asServer "$pgbin/pg_ctl" -D "$data" -l "$run/server.log" -w start >/dev/null
export PGHOST=$run PGPORT=$port PGUSER=postgres
ownerPassword=Quobel-geheim

# The admin's steps, as written.
block certificates | localise >"$work/certificates.sh"
(cd "$work" && bash -euo pipefail certificates.sh >"$work/certificates.log" 2>&1) || fail "Zertifikate: $(cat "$work/certificates.log")"
chmod 755 "$work/certs"
block server | localise >"$work/server.sh"
# createuser asks twice for the owner's password; without a terminal it reads them from stdin.
printf '%s\n%s\n' "$ownerPassword" "$ownerPassword" |
    (cd "$work" && PGPASSWORD=$ownerPassword setsid -w bash -euo pipefail server.sh >"$work/setup.log" 2>&1) ||
    fail "Einrichtung: $(cat "$work/setup.log")"
ownerConnection=$(block owner | localise)
block logins >"$work/logins.sql"
PGPASSWORD=$ownerPassword bash -c "$ownerConnection" <"$work/logins.sql" >"$work/logins.log" 2>&1 ||
    fail "Anmeldungen: $(cat "$work/logins.log")"
# Again after a new version: changes nothing, fails nothing.
(cd "$work" && PGPASSWORD=$ownerPassword bash -c "$(block server | localise | sed -n '/^# 3\./,$p')") >/dev/null 2>&1 ||
    fail "klassenserver.sql ein zweites Mal"

ca=$work/certs/schul-ca.pem
server="host=schulserver hostaddr=127.0.0.1 port=$port dbname=quobel sslmode=verify-full sslrootcert=$ca"
# as LOGIN PASSWORD SQL: one value, or the server's refusal on stderr
as() { PGPASSWORD=$2 psql -X -q -t -A -v ON_ERROR_STOP=1 "$server user=$1" -c "$3" 2>&1; }
expect() { # what, got, wanted
    [ "$2" = "$3" ] || fail "$1: »$2« statt »$3«"
}
refused() { # what, got
    case $2 in *"permission denied"*|*"violates row-level security"*) ;; *) fail "$1 nicht verweigert: »$2«" ;; esac
}
addCheck() { # the learner's id (SQL), uid
    echo "INSERT INTO checks (uid, learner_id, checked_at, utc_offset, level, due, given, in_hand, pieces, verdict, difference)
          VALUES ('$2', $1, '2027-01-02T10:00:00.000', 60, 1, 942, 1000, 0, '', 1, -58)"
}

# Per-pupil logins: each adds and reads its own rows only.
expect "anna legt an" "$(as anna Anna-geheim "INSERT INTO learners (name) VALUES ('anna')")" ""
expect "anna prüft" "$(as anna Anna-geheim "$(addCheck "(SELECT id FROM learners WHERE name = 'anna')" a1)")" ""
expect "ben legt an" "$(as ben Ben-geheim "INSERT INTO learners (name) VALUES ('ben')")" ""
expect "ben prüft" "$(as ben Ben-geheim "$(addCheck "(SELECT id FROM learners WHERE name = 'ben')" b1)")" ""
expect "anna liest ihre" "$(as anna Anna-geheim "SELECT count(*) FROM checks")" "1"
expect "anna sieht nur sich" "$(as anna Anna-geheim "SELECT string_agg(name, ',') FROM learners")" "anna"
annaId=$(PGPASSWORD=Weber-geheim psql -X -q -t -A "$server user=weber" -c "SELECT id FROM learners WHERE name = 'anna'")
refused "ben prüft unter anna" "$(as ben Ben-geheim "$(addCheck "$annaId" b2)")"
refused "ben ändert" "$(as ben Ben-geheim "UPDATE checks SET verdict = 0")"
refused "ben löscht" "$(as ben Ben-geheim "DELETE FROM learners")"
refused "ben macht eine Tabelle" "$(as ben Ben-geheim "CREATE TABLE learners2 (id int)")"
refused "ben liest den Hash" "$(as ben Ben-geheim "SELECT value FROM quobel_meta")"

# The class login: adds checks and lists names through the functions, reads no rows.
expect "klasse4b prüft" "$(as klasse4b Klasse-geheim "SELECT quobel_add_check('k1', 'Cem', '2027-01-02T10:01:00.000', 60, 1, 942, 1000, 58, '', 0, 0, 0)")" ""
expect "klasse4b ein zweites Mal" "$(as klasse4b Klasse-geheim "SELECT quobel_add_check('k1', 'Cem', '2027-01-02T10:01:00.000', 60, 1, 942, 1000, 58, '', 0, 0, 0)")" ""
expect "klasse4b listet" "$(as klasse4b Klasse-geheim "SELECT string_agg(n, ',' ORDER BY n COLLATE \"C\") FROM quobel_learner_names() n")" "Cem,anna,ben"
refused "klasse4b liest" "$(as klasse4b Klasse-geheim "SELECT count(*) FROM checks")"
refused "klasse4b schreibt" "$(as klasse4b Klasse-geheim "INSERT INTO learners (name) VALUES ('x')")"

# The teacher's password for every computer, as the admin sets it: what a class login reads.
if command -v argon2 >/dev/null; then
    (cd "$work" && PGPASSWORD=$ownerPassword bash -euo pipefail -c "$(block teacherpassword | localise)") >/dev/null 2>&1 ||
        fail "Passwort der Lehrkraft"
    hash=$(as klasse4b Klasse-geheim "SELECT quobel_teacher_password_hash()")
    # shellcheck disable=SC2016  # the hash's own dollars, not expansions
    case $hash in '$argon2id$v=19$m=65536,t=2,p=1$'*) ;; *) fail "Passwort der Lehrkraft: »$hash«" ;; esac
fi

# The teacher: reads all, renames; each check is there once.
expect "weber liest alle" "$(as weber Weber-geheim "SELECT count(*) FROM checks")" "3"
expect "weber benennt um" "$(as weber Weber-geheim "UPDATE learners SET name = 'Ben M.' WHERE name = 'ben'")" ""
expect "ben sieht den neuen Namen" "$(as ben Ben-geheim "SELECT string_agg(name, ',') FROM learners")" "Ben M."

# Only over TLS, and only to the server the certificate names.
expect "verschlüsselt" "$(as anna Anna-geheim "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")" "t"
plain=$(PGPASSWORD=Anna-geheim psql -X -t -A "host=127.0.0.1 port=$port dbname=quobel user=anna sslmode=disable" -c "SELECT 1" 2>&1) &&
    fail "ohne TLS angenommen"
case $plain in *"no encryption"*) ;; *) fail "ohne TLS: »$plain«" ;; esac
other=$(PGPASSWORD=Anna-geheim psql -X -t -A "host=anderer hostaddr=127.0.0.1 port=$port dbname=quobel user=anna sslmode=verify-full sslrootcert=$ca" -c "SELECT 1" 2>&1) &&
    fail "ein Zertifikat für einen anderen Namen angenommen"
case $other in *"does not match host name"*) ;; *) fail "anderer Name: »$other«" ;; esac

echo "README-Einrichtung des Klassen-Servers: alles wie beschrieben"
