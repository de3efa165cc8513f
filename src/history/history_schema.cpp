#include "history/history_schema.h"

#include "history/sqlite_db.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>

#include <sys/stat.h>

namespace tarvolo {

namespace HistorySchema {

// Every text (names, explanations, headlines, findings, kinds, icons) is kept once in `texts`
// and referred to by id. `keep_until` is the Unix time after which no row can refer to it any
// more, so old texts can go without a scan of every table. Samples are ordered by `seq`, the
// order they were recorded in, never by wall time, which can step.
const char* const create = R"sql(
CREATE TABLE texts(id INTEGER PRIMARY KEY, text TEXT NOT NULL UNIQUE, keep_until INTEGER NOT NULL);
CREATE TABLE samples(
  seq INTEGER PRIMARY KEY,
  t REAL NOT NULL,
  span REAL NOT NULL,
  load REAL NOT NULL,
  level INTEGER NOT NULL,
  p_mean REAL, e_mean REAL,
  mem_used INTEGER, mem_total INTEGER, swap INTEGER,
  load1 REAL, load5 REAL, load15 REAL,
  psi_cpu REAL, psi_memory REAL, psi_io REAL,
  thermal INTEGER,
  headline INTEGER);
CREATE INDEX samples_by_time ON samples(t);
CREATE TABLE sample_groups(
  seq INTEGER NOT NULL, key INTEGER NOT NULL, title INTEGER, why INTEGER, kind INTEGER,
  processes INTEGER, cpu_hundredths INTEGER, mem_kb INTEGER, busy INTEGER, stuck INTEGER,
  PRIMARY KEY(seq, key)) WITHOUT ROWID;
CREATE TABLE sample_findings(
  seq INTEGER NOT NULL, pos INTEGER NOT NULL, icon INTEGER, color INTEGER, text INTEGER,
  PRIMARY KEY(seq, pos)) WITHOUT ROWID;
CREATE TABLE periods(
  width INTEGER NOT NULL, start INTEGER NOT NULL, seconds REAL NOT NULL,
  load_mean REAL, load_peak REAL, mem_used INTEGER, swap INTEGER,
  PRIMARY KEY(width, start)) WITHOUT ROWID;
CREATE TABLE period_groups(
  width INTEGER NOT NULL, start INTEGER NOT NULL, key INTEGER NOT NULL, title INTEGER, why INTEGER,
  kind INTEGER, cpu_seconds REAL, cpu_peak REAL,
  PRIMARY KEY(width, start, key)) WITHOUT ROWID;
CREATE TABLE period_findings(
  width INTEGER NOT NULL, start INTEGER NOT NULL, shape INTEGER NOT NULL, icon INTEGER, color INTEGER,
  text INTEGER, seconds REAL,
  PRIMARY KEY(width, start, shape)) WITHOUT ROWID;
CREATE VIEW recorded AS
  SELECT seq, datetime(t, 'unixepoch') AS time, span, load, level,
         (SELECT text FROM texts WHERE id = headline) AS headline FROM samples;
CREATE VIEW recorded_groups AS
  SELECT g.seq, datetime(s.t, 'unixepoch') AS time, k.text AS key, d.text AS kind, g.processes,
         g.cpu_hundredths / 100.0 AS cpu, g.mem_kb, g.busy, g.stuck
  FROM sample_groups g JOIN samples s USING (seq)
  LEFT JOIN texts k ON k.id = g.key LEFT JOIN texts d ON d.id = g.kind;
)sql";

// IF NOT EXISTS lets the writer run this on every open without touching a store that already has
// the table and index.
const char* const alerts = R"sql(
CREATE TABLE IF NOT EXISTS alerts(t REAL NOT NULL, kind INTEGER NOT NULL, key INTEGER, text INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS alerts_by_time ON alerts(t);
)sql";

Check check(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Check::missing;
    if (!S_ISREG(st.st_mode))
        return Check::foreign;
    if (st.st_size == 0)
        return Check::damaged; // an interrupted first write; nothing in it to keep
    // The 16 bytes compared are the SQLite header text with its terminating zero. A shorter file,
    // or any other start, is not an SQLite database at all.
    char head[16] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    if (in.gcount() < 16 || std::memcmp(head, "SQLite format 3", 16) != 0)
        return Check::foreign;

    SqliteDb db;
    if (db.open(path, true) != SQLITE_OK)
        return Check::damaged;
    const auto app = db.integer("PRAGMA application_id");
    const auto ver = db.integer("PRAGMA user_version");
    if (!app || !ver)
        return Check::damaged;
    if (*app != applicationId)
        return Check::foreign;
    if (*ver > version)
        return Check::newer;
    // The writer stores version 1 or higher, so a version below it counts as damage rather than as
    // an older store.
    if (*ver < 1)
        return Check::damaged;
    // quick_check answers with the single row "ok" when it finds nothing wrong. Any other first
    // row, or a failure to run it, marks the file damaged.
    SqliteStmt quick(db, "PRAGMA quick_check");
    if (!quick.ok() || quick.step() != SQLITE_ROW || quick.text(0) != "ok")
        return Check::damaged;
    return Check::ours;
}

// ours and missing never reach the set-aside message; they fall through to a neutral phrase.
const char* describe(Check c)
{
    switch (c) {
    case Check::newer: return "made by a newer version of Tarvolo";
    case Check::foreign: return "not a Tarvolo history";
    case Check::damaged: return "damaged";
    case Check::ours:
    case Check::missing: break;
    }
    return "in order";
}

} // namespace HistorySchema

} // namespace tarvolo
