#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvolo {

// A thin owner of one SQLite connection and its prepared statements; errors are result codes.
class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // SQLite's result code (SQLITE_OK = 0).
    int open(const std::string& path, bool readOnly);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    int exec(const char* sql);
    std::string error() const;
    sqlite3* handle() const { return db_; }
    // The first column of the first row of `sql`, if any.
    std::optional<std::int64_t> integer(const char* sql);

private:
    sqlite3* db_ = nullptr;
};

class SqliteStmt {
public:
    SqliteStmt() = default;
    SqliteStmt(SqliteDb& db, const char* sql);
    ~SqliteStmt();
    SqliteStmt(const SqliteStmt&) = delete;
    SqliteStmt& operator=(const SqliteStmt&) = delete;
    SqliteStmt(SqliteStmt&& o) noexcept : s_(o.s_), rc_(o.rc_) { o.s_ = nullptr; }
    SqliteStmt& operator=(SqliteStmt&& o) noexcept;

    bool ok() const { return s_ != nullptr; }
    int prepareResult() const { return rc_; }
    SqliteStmt& bind(int i, double v);
    SqliteStmt& bind(int i, std::int64_t v);
    SqliteStmt& bind(int i, int v) { return bind(i, static_cast<std::int64_t>(v)); }
    SqliteStmt& bind(int i, std::string_view v);
    SqliteStmt& bind(int i, const std::optional<double>& v);
    SqliteStmt& bindNull(int i);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Steps to the end; SQLITE_DONE on success. Resets for the next use either way.
    int run();
    void reset();
    double real(int col) const;
    std::int64_t integer(int col) const;
    std::string text(int col) const;
    bool isNull(int col) const;

private:
    sqlite3_stmt* s_ = nullptr;
    int rc_ = 0;
};

} // namespace tarvolo
