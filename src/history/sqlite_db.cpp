/*
 * Wraps the SQLite C API in two owners: SqliteDb holds one connection, and SqliteStmt prepares
 * statements on that connection's handle, binds parameters, steps and reads columns. Errors come
 * back as SQLite result codes rather than exceptions. A statement that failed to prepare holds a
 * null handle, so its `step` returns SQLITE_MISUSE and `reset` does nothing.
 */
#include "history/sqlite_db.h"

#include <sqlite3.h>

namespace tarvolo {

SqliteDb::~SqliteDb() { close(); }

int SqliteDb::open(const std::string& path, bool readOnly)
{
    // Closing first means reopening never leaks the previous handle.
    close();
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // NOMUTEX drops SQLite's per-connection locking, so one connection must not be used from two
    // threads at once.
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is released here and
        // `db_` left null.
        close();
        return rc;
    }
    // Extended codes let callers tell apart the kinds of I/O error and corruption instead of
    // seeing only the primary code.
    sqlite3_extended_result_codes(db_, 1);
    // A reader meets the writer's checkpoint now and then: wait a little rather than fail.
    sqlite3_busy_timeout(db_, 2000);
    return SQLITE_OK;
}

void SqliteDb::close()
{
    // sqlite3_close_v2 keeps the connection alive until its last prepared statement is finalized,
    // so closing with statements still held is not an error.
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqliteDb::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

std::string SqliteDb::error() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

std::optional<std::int64_t> SqliteDb::integer(const char* sql)
{
    SqliteStmt s(*this, sql);
    // Nothing when the statement does not prepare or returns no row; a NULL in the first column
    // reads as 0.
    if (!s.ok() || s.step() != SQLITE_ROW)
        return std::nullopt;
    return s.integer(0);
}

SqliteStmt::SqliteStmt(SqliteDb& db, const char* sql)
{
    // A length of -1 reads `sql` up to its terminator; PERSISTENT tells SQLite the statement will
    // be kept and reused.
    rc_ = sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    if (rc_ != SQLITE_OK) {
        sqlite3_finalize(s_);
        s_ = nullptr;
    }
}

SqliteStmt::~SqliteStmt() { sqlite3_finalize(s_); }

SqliteStmt& SqliteStmt::operator=(SqliteStmt&& o) noexcept
{
    if (this != &o) {
        // Finalize our own statement before taking the other's; nulling `o.s_` keeps its
        // destructor from finalizing it a second time.
        sqlite3_finalize(s_);
        s_ = o.s_;
        rc_ = o.rc_;
        o.s_ = nullptr;
    }
    return *this;
}

SqliteStmt& SqliteStmt::bind(int i, double v)
{
    sqlite3_bind_double(s_, i, v);
    return *this;
}

SqliteStmt& SqliteStmt::bind(int i, std::int64_t v)
{
    sqlite3_bind_int64(s_, i, v);
    return *this;
}

SqliteStmt& SqliteStmt::bind(int i, std::string_view v)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStmt& SqliteStmt::bind(int i, const std::optional<double>& v)
{
    // An empty optional binds SQL NULL.
    return v ? bind(i, *v) : bindNull(i);
}

SqliteStmt& SqliteStmt::bindNull(int i)
{
    sqlite3_bind_null(s_, i);
    return *this;
}

int SqliteStmt::step() { return s_ ? sqlite3_step(s_) : SQLITE_MISUSE; }

int SqliteStmt::run()
{
    int rc;
    // Rows are thrown away; only the final result code is kept.
    while ((rc = step()) == SQLITE_ROW) {
    }
    reset();
    return rc;
}

void SqliteStmt::reset()
{
    if (!s_)
        return;
    sqlite3_reset(s_);
    // Clearing the bindings makes any parameter not bound again on the next use NULL instead of
    // its old value.
    sqlite3_clear_bindings(s_);
}

double SqliteStmt::real(int col) const { return sqlite3_column_double(s_, col); }
std::int64_t SqliteStmt::integer(int col) const { return sqlite3_column_int64(s_, col); }
bool SqliteStmt::isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }

std::string SqliteStmt::text(int col) const
{
    const auto* p = sqlite3_column_text(s_, col);
    // The byte count is read after the text, so it measures that text, and using it keeps embedded
    // NUL bytes. A NULL column gives an empty string.
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(s_, col)))
             : std::string();
}

} // namespace tarvolo
