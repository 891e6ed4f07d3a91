#!/usr/bin/env bash
# Sets up (or brings up to date) a school's PostgreSQL database in which
# several class boards keep their reports. Run by the school's IT person as
# a database administrator; see --help. Safe to run again: it creates only
# what is missing, applies only the numbered table files the database has not
# had yet, and sets the boards' rights to exactly what they need.
set -euo pipefail

program="$(basename "$0")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

usage() {
    cat <<EOF
Usage: $program [options] [-- psql connection options]

Creates the class boards' database on a PostgreSQL server, or brings an
existing one up to date, and the roles the boards log in with. Run it as a
database administrator (a superuser, or a role with CREATEDB and CREATEROLE).
The server is the one psql reaches: set PGHOST, PGPORT and PGUSER, or give
-h, -p and -U, or any psql connection options after --.

Options:
  --database NAME      the database (default: tillwise)
  --owner-role NAME    the role that owns the tables; it cannot log in
                       (default: tillwise_owner)
  --board-role NAME    the role the teachers' boards log in with: it may read
                       and add reports, never change or delete them, and keep
                       the class lists and desk names (default: tillwise_board)
  --reader-role NAME   also make a role that may only read, for a board that
                       only shows the reports (a head teacher's, say)
  --sql-dir DIR        where the numbered table files are (default: found
                       beside this script)
  -h HOST, -p PORT, -U USER
                       passed to psql, as are the options after --
  --help               show this text

Names are plain PostgreSQL names: lower-case letters, digits and _, starting
with a letter or _, at most 63 characters, and not starting with pg_.

No role gets a password from this script. It ends by saying how to give the
boards' role one and where the teachers' computers keep it.
EOF
}

fail() {
    echo "$program: $*" >&2
    exit 1
}

usage_error() {
    echo "$program: $*" >&2
    echo "Try '$program --help'." >&2
    exit 2
}

database=tillwise
owner=tillwise_owner
board=tillwise_board
reader=""
sql_dir=""
psql_connection=()

while [ "$#" -gt 0 ]; do
    option="$1"
    case "$option" in
        --help)
            usage
            exit 0
            ;;
        --database | --owner-role | --board-role | --reader-role | --sql-dir | -h | -p | -U)
            [ "$#" -ge 2 ] || usage_error "$option needs a value"
            value="$2"
            shift 2
            ;;
        --database=* | --owner-role=* | --board-role=* | --reader-role=* | --sql-dir=*)
            value="${option#*=}"
            option="${option%%=*}"
            shift
            ;;
        --)
            shift
            psql_connection+=("$@")
            break
            ;;
        *)
            usage_error "unknown option: $option"
            ;;
    esac
    case "$option" in
        --database) database="$value" ;;
        --owner-role) owner="$value" ;;
        --board-role) board="$value" ;;
        --reader-role) reader="$value" ;;
        --sql-dir) sql_dir="$value" ;;
        *) psql_connection+=("$option" "$value") ;;
    esac
done

# The names go into SQL only as psql variables (:"name", :'name') or through
# format('%I'), but a name that needs quoting would still be a trap for
# whoever types it into psql later, so only plain names are taken. The
# letters are spelled out: a range like a-z can take in other letters in
# some locales.
lower=abcdefghijklmnopqrstuvwxyz
digits=0123456789
plain_name="^[_$lower][_$lower$digits]*\$"
check_name() {
    local what="$1" name="$2"
    if ! [[ "$name" =~ $plain_name ]] || [ "${#name}" -gt 63 ]; then
        usage_error "the $what '$name' is not a plain name: use lower-case letters, digits and _, starting with a letter or _, at most 63 characters"
    fi
    if [[ "$name" == pg_* ]]; then
        usage_error "the $what '$name' starts with pg_, which PostgreSQL keeps for its own roles"
    fi
}
check_name database "$database"
check_name "owner role" "$owner"
check_name "board role" "$board"
[ -z "$reader" ] || check_name "reader role" "$reader"
[ "$board" != "$owner" ] || usage_error "the board role and the owner role must differ: the boards must not own the tables"
if [ -n "$reader" ]; then
    [ "$reader" != "$owner" ] || usage_error "the reader role and the owner role must differ"
    [ "$reader" != "$board" ] || usage_error "the reader role and the board role must differ"
fi

# The numbered table files: beside the script in the source tree, or in
# postgresql/ beside it where it is installed.
if [ -z "$sql_dir" ]; then
    for candidate in "$here/../libs/reportstore/postgresql" "$here/postgresql"; do
        if [ -f "$candidate/001-reports.sql" ]; then
            sql_dir="$candidate"
            break
        fi
    done
    [ -n "$sql_dir" ] || fail "cannot find the table files (001-reports.sql and on) beside $here; give their folder with --sql-dir"
fi
[ -d "$sql_dir" ] || fail "the table folder $sql_dir does not exist"
sql_files=()
while IFS= read -r -d '' file; do
    sql_files+=("$file")
done < <(find "$sql_dir" -maxdepth 1 -type f -name '[0-9]*-*.sql' -print0 | sort -z)
[ "${#sql_files[@]}" -gt 0 ] || fail "no numbered table files (001-reports.sql and on) in $sql_dir"

command -v psql >/dev/null || fail "psql is not installed; install the PostgreSQL client (Debian: apt-get install postgresql-client)"

# Every psql run: no ~/.psqlrc, stop at the first error, quiet, and the
# names as variables.
psql_base=(psql -X -q -v ON_ERROR_STOP=1 "${psql_connection[@]}"
           -v "db=$database" -v "owner=$owner" -v "board=$board" -v "reader=$reader")
# Runs the SQL on standard input in the given database.
run_sql() {
    local db="$1"
    shift
    "${psql_base[@]}" --dbname="$db" "$@" -f -
}
# Prints the one value the SQL on standard input selects.
sql_value() {
    local db="$1"
    shift
    "${psql_base[@]}" --dbname="$db" -A -t "$@" -f -
}

# The roles. A name that is already taken by a role that must not be
# changed (a superuser, the administrator running this, or a role that can
# log in where the owner must not) is refused rather than altered.
run_sql postgres --single-transaction <<'SQL' || fail "could not set up the roles (see the message above)"
SET LOCAL tillwise.owner = :'owner';
SET LOCAL tillwise.board = :'board';
SET LOCAL tillwise.reader = :'reader';
DO $$
DECLARE
    owner_role text := current_setting('tillwise.owner');
    board_roles text[] := array_remove(ARRAY[current_setting('tillwise.board'), current_setting('tillwise.reader')], '');
    taken record;
    board_role text;
    powers text;
BEGIN
    FOR taken IN SELECT rolname, rolsuper, rolcanlogin FROM pg_roles
                 WHERE rolname = owner_role OR rolname = ANY (board_roles) LOOP
        IF taken.rolname = current_user THEN
            RAISE EXCEPTION 'the role % is the one running this script; choose another name', taken.rolname;
        ELSIF taken.rolsuper THEN
            RAISE EXCEPTION 'the role % already exists and is a superuser; choose another name', taken.rolname;
        ELSIF taken.rolname = owner_role AND taken.rolcanlogin THEN
            RAISE EXCEPTION 'the role % already exists and can log in, but the owner of the tables must not; choose another name with --owner-role', taken.rolname;
        END IF;
    END LOOP;

    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = owner_role) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', owner_role);
    END IF;
    -- The tables are made as the owner (SET ROLE), which an administrator
    -- who is not a superuser may do only as a member.
    IF NOT pg_has_role(current_user, owner_role, 'MEMBER') THEN
        EXECUTE format('GRANT %I TO %I', owner_role, current_user);
    END IF;

    FOREACH board_role IN ARRAY board_roles LOOP
        IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = board_role) THEN
            -- No password: it is given by the IT person, never by a script.
            EXECUTE format('CREATE ROLE %I LOGIN', board_role);
        ELSIF NOT (SELECT rolcanlogin FROM pg_roles WHERE rolname = board_role) THEN
            EXECUTE format('ALTER ROLE %I LOGIN', board_role);
        END IF;
        -- A member of the owner could become it and drop the tables.
        IF EXISTS (SELECT FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid JOIN pg_roles b ON b.oid = m.member
                   WHERE r.rolname = owner_role AND b.rolname = board_role) THEN
            EXECUTE format('REVOKE %I FROM %I', owner_role, board_role);
        END IF;
        IF pg_has_role(board_role, owner_role, 'MEMBER') THEN
            RAISE EXCEPTION 'the role % is a member of % through another role, so it could change the tables; remove that membership first', board_role, owner_role;
        END IF;
    END LOOP;

    -- No power beyond the tables. Only the attributes a role has are named:
    -- an administrator who is not a superuser may not even name some
    -- (NOREPLICATION), and a role that has none is left as it is.
    FOR taken IN SELECT * FROM pg_roles WHERE rolname = owner_role OR rolname = ANY (board_roles) LOOP
        powers := concat_ws(' ', CASE WHEN taken.rolcreatedb THEN 'NOCREATEDB' END,
                            CASE WHEN taken.rolcreaterole THEN 'NOCREATEROLE' END,
                            CASE WHEN taken.rolreplication THEN 'NOREPLICATION' END,
                            CASE WHEN taken.rolbypassrls THEN 'NOBYPASSRLS' END);
        IF powers <> '' THEN
            EXECUTE format('ALTER ROLE %I ', taken.rolname) || powers;
        END IF;
    END LOOP;
END
$$;
SQL

# The database, owned by the owner role (CREATE DATABASE cannot run inside
# a transaction or a DO block, hence \gexec).
run_sql postgres <<'SQL' || fail "could not create the database (see the message above)"
SELECT format('CREATE DATABASE %I OWNER %I ENCODING %L TEMPLATE template0', :'db', :'owner', 'UTF8')
WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = :'db') \gexec
SQL

# Which numbered files the database has had: none before the version table.
schema_version() {
    local exists
    exists="$(sql_value "$database" <<<"SELECT to_regclass('public.tillwise_schema') IS NOT NULL;")" || return 1
    if [ "$exists" = t ]; then
        sql_value "$database" <<<"SELECT coalesce(max(version), 0) FROM public.tillwise_schema;"
    else
        echo 0
    fi
}
version="$(schema_version)" || fail "could not read the version of the tables in $database"

# The owner makes the tables in schema public; on a database that someone
# made beforehand it may not own that schema. Tables made before by someone
# else (a board whose user could make them, say) are handed to the owner:
# the next files change them, and a board that owned one could delete its
# reports whatever it is granted. A database a board owns is handed over
# for the same reason.
run_sql "$database" --single-transaction <<'SQL' || fail "could not hand the tables in $database to $owner (see the message above)"
SELECT format('ALTER DATABASE %I OWNER TO %I', :'db', :'owner')
FROM pg_database WHERE datname = :'db' AND pg_get_userbyid(datdba) IN (:'board', :'reader') \gexec
GRANT USAGE, CREATE ON SCHEMA public TO :"owner";
SELECT format('ALTER TABLE public.%I OWNER TO %I', c.relname, :'owner')
FROM pg_class c
WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p')
  AND c.relname IN ('tillwise_schema', 'reports', 'class_pupils', 'pupil_aliases', 'desks')
  AND pg_get_userbyid(c.relowner) <> :'owner' \gexec
SQL

# Each file in one transaction, as the owner, so that the owner owns what it
# makes; a file that fails leaves the database as it was before it.
for file in "${sql_files[@]}"; do
    name="$(basename "$file")"
    number="${name%%-*}"
    [[ "$number" =~ ^[$digits]+$ ]] || fail "$name: a table file's name starts with its number and a dash"
    number=$((10#$number))
    [ "$number" -gt "$version" ] || continue
    echo "Applying $name"
    { printf 'SET LOCAL ROLE :"owner";\n'; cat "$file"; } | run_sql "$database" --single-transaction \
        || fail "$name could not be applied, and nothing of it was kept (see the message above); the tables are at version $version"
    version="$(schema_version)" || fail "could not read the version of the tables in $database"
    [ "$version" -ge "$number" ] || fail "$name ran but left the tables at version $version"
done

# The rights, set anew every run: first taken away, then given exactly, in
# one transaction so that a board never sees less than it needs.
rights="$(mktemp)"
trap 'rm -f "$rights"' EXIT
cat >"$rights" <<'SQL'
-- Only the roles given CONNECT reach the database; nobody but the owner
-- makes tables or schemas in it.
REVOKE CONNECT, CREATE ON DATABASE :"db" FROM PUBLIC;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
-- The tables a board reads, writes or keeps.
REVOKE ALL ON DATABASE :"db" FROM :"board";
GRANT CONNECT ON DATABASE :"db" TO :"board";
REVOKE ALL ON SCHEMA public FROM :"board";
GRANT USAGE ON SCHEMA public TO :"board";
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM :"board";
REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM :"board";
-- Reports are added and read, never changed or taken away.
GRANT SELECT, INSERT ON public.reports TO :"board";
SELECT format('GRANT USAGE ON SEQUENCE %s TO %I', pg_get_serial_sequence('public.reports', 'id'), :'board') \gexec
GRANT SELECT ON public.tillwise_schema TO :"board";
-- The teachers' class lists, merged spellings and desk names.
GRANT SELECT, INSERT, UPDATE, DELETE ON public.class_pupils, public.pupil_aliases, public.desks TO :"board";
SQL
if [ -n "$reader" ]; then
    cat >>"$rights" <<'SQL'
REVOKE ALL ON DATABASE :"db" FROM :"reader";
GRANT CONNECT ON DATABASE :"db" TO :"reader";
REVOKE ALL ON SCHEMA public FROM :"reader";
GRANT USAGE ON SCHEMA public TO :"reader";
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM :"reader";
REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM :"reader";
GRANT SELECT ON public.reports, public.tillwise_schema, public.class_pupils, public.pupil_aliases, public.desks TO :"reader";
SQL
fi
run_sql "$database" --single-transaction <"$rights" || fail "could not set the boards' rights in $database (see the message above)"

# Where the teachers' computers reach the server: the host psql reached,
# unless that was a local socket folder.
where="$(sql_value "$database" <<'SQL'
\echo :HOST :PORT
SQL
)" || where=""
server="${where% *}"
port="${where##* }"
case "$server" in "" | /*) server="<this server's name>" ;; esac
[ -n "$port" ] || port=5432

cat <<EOF
The database $database is ready at version $version; its tables belong to $owner.
The boards log in as $board, which this script gives no password. If it has
none yet, set one as an administrator in psql with
    \\password $board
and then, on each teacher's computer, put this line into the file .pgpass in
the teacher's home folder (readable by the teacher alone: chmod 600 ~/.pgpass),
with the password in place of <password>:
    $server:$port:$database:$board:<password>
EOF
if [ -n "$reader" ]; then
    cat <<EOF
Do the same for $reader (\\password $reader) on the computer whose board only shows the reports.
EOF
fi
