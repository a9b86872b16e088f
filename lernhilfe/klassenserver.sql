-- Quobel Lernhilfe: the class server's set-up, with least privilege.
--
-- Run it as the database's owner (a role that may create roles, or after the superuser made
-- the three group roles below), once and again after every new version of Quobel:
--
--     psql -v ON_ERROR_STOP=1 "host=schulserver dbname=quobel user=quobel sslmode=verify-full sslrootcert=/etc/ssl/certs/schul-ca.pem" \
--          -f /usr/share/quobel/klassenserver.sql
-- (lernhilfe/README.md, "The class server", has the whole set-up.)
--
-- It makes or brings forward the schema that Quobel writes (version 4), the group roles
--   quobel_lehrkraft  teachers: read everything; alone rename, merge, delete learners and set
--                     the teacher's password hash
--   quobel_schueler   one login per pupil: adds and reads only its own checks and learners
--                     (row-level security on the login's name)
--   quobel_klasse     one shared login per class: no table rights at all, only the functions
--                     below, which add a check and list the class's names
-- and takes every right from PUBLIC. Logins are made by the admin, e.g.
--     CREATE ROLE anna LOGIN PASSWORD '…' IN ROLE quobel_schueler;
--     CREATE ROLE klasse4b LOGIN PASSWORD '…' IN ROLE quobel_klasse;
--     CREATE ROLE frau_weber LOGIN PASSWORD '…' IN ROLE quobel_lehrkraft;
-- Running it again changes nothing but what a newer version of the file brings.

\set ON_ERROR_STOP on
SET client_min_messages = warning;

-- The functions run with the owner's rights; they find the tables in this schema only.
SELECT current_schema() AS quobel_schema \gset

BEGIN;

-- Programs that open the store at the same time wait for this, as for each other.
SELECT pg_advisory_xact_lock(89564821742956);

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'quobel_lehrkraft') THEN
        CREATE ROLE quobel_lehrkraft NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'quobel_schueler') THEN
        CREATE ROLE quobel_schueler NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'quobel_klasse') THEN
        CREATE ROLE quobel_klasse NOLOGIN;
    END IF;
END
$$;

-- Another program's tables of the same names are left alone, and so is a newer schema.
DO $$
DECLARE
    version integer;
BEGIN
    IF to_regclass('quobel_meta') IS NULL
       AND (to_regclass('learners') IS NOT NULL OR to_regclass('checks') IS NOT NULL) THEN
        RAISE EXCEPTION 'In dieser Datenbank liegen Tabellen "learners"/"checks" eines anderen Programms.'
            USING HINT = 'Lege für Quobel eine eigene Datenbank an (createdb --owner=quobel quobel).';
    END IF;
    IF to_regclass('quobel_meta') IS NOT NULL THEN
        SELECT value::integer INTO version FROM quobel_meta WHERE key = 'schema_version';
        IF version > 4 THEN
            RAISE EXCEPTION 'Die Übungsdatenbank hat Version % der Daten; diese Datei kennt nur Version 4.', version
                USING HINT = 'Nimm klassenserver.sql aus der neuen Version von Quobel.';
        END IF;
    END IF;
END
$$;

-- The schema, as Quobel's own migration makes it (versions 1 to 4).
CREATE TABLE IF NOT EXISTS quobel_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS learners (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS checks (id BIGSERIAL PRIMARY KEY, uid TEXT NOT NULL UNIQUE,
    learner_id BIGINT NOT NULL REFERENCES learners(id), checked_at TEXT NOT NULL,
    utc_offset INTEGER NOT NULL, level INTEGER NOT NULL, due BIGINT NOT NULL,
    given BIGINT NOT NULL, in_hand BIGINT NOT NULL, pieces TEXT NOT NULL,
    verdict INTEGER NOT NULL, difference BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS checks_by_learner ON checks (learner_id, checked_at);
ALTER TABLE checks ADD COLUMN IF NOT EXISTS repeat INTEGER NOT NULL DEFAULT 0;
-- Whose row it is: the login that made it. Rows from before stay the teachers' alone.
ALTER TABLE learners ADD COLUMN IF NOT EXISTS login TEXT;
ALTER TABLE learners ALTER COLUMN login SET DEFAULT session_user;
-- The exercise's kinds (NULL for checks kept before: Quobel reads them from the amounts), how
-- it was made, and the timed round with the time the answer took.
ALTER TABLE checks ADD COLUMN IF NOT EXISTS kinds INTEGER;
ALTER TABLE checks ADD COLUMN IF NOT EXISTS mode INTEGER NOT NULL DEFAULT 0;
ALTER TABLE checks ADD COLUMN IF NOT EXISTS round_id TEXT;
ALTER TABLE checks ADD COLUMN IF NOT EXISTS answer_ms BIGINT;
INSERT INTO quobel_meta (key, value) VALUES ('schema_version', '4')
    ON CONFLICT (key) DO UPDATE SET value = excluded.value;

-- Nobody but the roles named here reaches anything.
DO $$
BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO quobel_lehrkraft, quobel_schueler, quobel_klasse',
                   current_database());
END
$$;
REVOKE ALL ON SCHEMA :"quobel_schema" FROM PUBLIC;
GRANT USAGE ON SCHEMA :"quobel_schema" TO quobel_lehrkraft, quobel_schueler, quobel_klasse;
REVOKE ALL ON quobel_meta, learners, checks FROM PUBLIC, quobel_lehrkraft, quobel_schueler, quobel_klasse;
REVOKE ALL ON SEQUENCE learners_id_seq, checks_id_seq FROM PUBLIC, quobel_lehrkraft, quobel_schueler, quobel_klasse;

GRANT SELECT, INSERT, UPDATE, DELETE ON learners, checks TO quobel_lehrkraft;
GRANT SELECT, INSERT, UPDATE ON quobel_meta TO quobel_lehrkraft;
GRANT USAGE ON SEQUENCE learners_id_seq, checks_id_seq TO quobel_lehrkraft, quobel_schueler;
GRANT SELECT, INSERT (name) ON learners TO quobel_schueler;
GRANT SELECT, INSERT ON checks TO quobel_schueler;

-- Row-level security: a pupil's login sees and adds only the rows of its own learners. The
-- owner and the functions below (which run as the owner) are not bound by it.
ALTER TABLE learners ENABLE ROW LEVEL SECURITY;
ALTER TABLE checks ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lehrkraft_alle ON learners;
DROP POLICY IF EXISTS schueler_lesen ON learners;
DROP POLICY IF EXISTS schueler_anlegen ON learners;
DROP POLICY IF EXISTS lehrkraft_alle ON checks;
DROP POLICY IF EXISTS schueler_lesen ON checks;
DROP POLICY IF EXISTS schueler_anlegen ON checks;
CREATE POLICY lehrkraft_alle ON learners TO quobel_lehrkraft USING (true) WITH CHECK (true);
CREATE POLICY schueler_lesen ON learners FOR SELECT TO quobel_schueler USING (login = session_user);
CREATE POLICY schueler_anlegen ON learners FOR INSERT TO quobel_schueler WITH CHECK (login = session_user);
CREATE POLICY lehrkraft_alle ON checks TO quobel_lehrkraft USING (true) WITH CHECK (true);
CREATE POLICY schueler_lesen ON checks FOR SELECT TO quobel_schueler
    USING (learner_id IN (SELECT id FROM learners WHERE login = session_user));
CREATE POLICY schueler_anlegen ON checks FOR INSERT TO quobel_schueler
    WITH CHECK (learner_id IN (SELECT id FROM learners WHERE login = session_user));

-- What a login without table rights may do. Each runs as the owner, with a fixed search path,
-- so that nothing the caller makes can stand in for the tables.
CREATE OR REPLACE FUNCTION quobel_add_learner(learner_name TEXT) RETURNS void
    LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = :"quobel_schema", pg_temp AS $$
    INSERT INTO learners (name) VALUES ($1) ON CONFLICT (name) DO NOTHING;
$$;

CREATE OR REPLACE FUNCTION quobel_add_check(check_uid TEXT, learner_name TEXT, checked_at TEXT, utc_offset INTEGER,
                                            level INTEGER, due BIGINT, given BIGINT, in_hand BIGINT, pieces TEXT,
                                            verdict INTEGER, difference BIGINT, repeat INTEGER) RETURNS void
    LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = :"quobel_schema", pg_temp AS $$
    INSERT INTO learners (name) VALUES ($2) ON CONFLICT (name) DO NOTHING;
    INSERT INTO checks (uid, learner_id, checked_at, utc_offset, level, due, given, in_hand, pieces, verdict,
                        difference, repeat)
        SELECT $1, id, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12 FROM learners WHERE name = $2
        ON CONFLICT (uid) DO NOTHING;
$$;

-- The same with the exercise's kinds, its mode and its timed round (version 4); the one above
-- stays for the computers that still run the Quobel before.
CREATE OR REPLACE FUNCTION quobel_add_check(check_uid TEXT, learner_name TEXT, checked_at TEXT, utc_offset INTEGER,
                                            level INTEGER, due BIGINT, given BIGINT, in_hand BIGINT, pieces TEXT,
                                            verdict INTEGER, difference BIGINT, repeat INTEGER, kinds INTEGER,
                                            mode INTEGER, round_id TEXT, answer_ms BIGINT) RETURNS void
    LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = :"quobel_schema", pg_temp AS $$
    INSERT INTO learners (name) VALUES ($2) ON CONFLICT (name) DO NOTHING;
    INSERT INTO checks (uid, learner_id, checked_at, utc_offset, level, due, given, in_hand, pieces, verdict,
                        difference, repeat, kinds, mode, round_id, answer_ms)
        SELECT $1, id, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16 FROM learners WHERE name = $2
        ON CONFLICT (uid) DO NOTHING;
$$;

CREATE OR REPLACE FUNCTION quobel_learner_names() RETURNS SETOF TEXT
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = :"quobel_schema", pg_temp AS $$
    SELECT name FROM learners;
$$;

CREATE OR REPLACE FUNCTION quobel_schema_version() RETURNS INTEGER
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = :"quobel_schema", pg_temp AS $$
    SELECT value::integer FROM quobel_meta WHERE key = 'schema_version';
$$;

-- The teacher's password as its salted slow hash: the aid checks it on every computer.
CREATE OR REPLACE FUNCTION quobel_teacher_password_hash() RETURNS TEXT
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = :"quobel_schema", pg_temp AS $$
    SELECT COALESCE((SELECT value FROM quobel_meta WHERE key = 'teacher_password'), '');
$$;

REVOKE ALL ON FUNCTION quobel_add_learner(TEXT), quobel_add_check(TEXT, TEXT, TEXT, INTEGER, INTEGER, BIGINT, BIGINT,
    BIGINT, TEXT, INTEGER, BIGINT, INTEGER), quobel_add_check(TEXT, TEXT, TEXT, INTEGER, INTEGER, BIGINT, BIGINT,
    BIGINT, TEXT, INTEGER, BIGINT, INTEGER, INTEGER, INTEGER, TEXT, BIGINT), quobel_learner_names(),
    quobel_schema_version(), quobel_teacher_password_hash() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION quobel_add_learner(TEXT), quobel_add_check(TEXT, TEXT, TEXT, INTEGER, INTEGER, BIGINT, BIGINT,
    BIGINT, TEXT, INTEGER, BIGINT, INTEGER), quobel_add_check(TEXT, TEXT, TEXT, INTEGER, INTEGER, BIGINT, BIGINT,
    BIGINT, TEXT, INTEGER, BIGINT, INTEGER, INTEGER, INTEGER, TEXT, BIGINT), quobel_learner_names() TO quobel_klasse;
GRANT EXECUTE ON FUNCTION quobel_schema_version(), quobel_teacher_password_hash()
    TO quobel_lehrkraft, quobel_schueler, quobel_klasse;

COMMIT;
