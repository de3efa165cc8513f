/*
 * Writes recorded moments into the SQLite store and keeps it within its time and byte limits. open
 * classifies the file, sets aside one that is newer, foreign or damaged, makes a fresh store with
 * owner-only rights and WAL logging, and prepare readies the insert statements. append writes one
 * sample with its groups and findings in a single transaction, storing each string once through
 * intern. maintain, given a time budget, folds old samples into minute rows and minute rows into
 * hour rows, expires old hour rows and alerts, shrinks toward the byte bound, and last drops texts
 * no row can still need.
 */
#include "history/history_store.h"

#include "history/history_schema.h"
#include "history/text_shape.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <set>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tarvolo {

namespace {

// Slack added to every keep_until, so a text outlives the rows that refer to it.
constexpr double kDay = 86400;

// SQLite does not always keep the errno of a failed write: a folder with next to no room left
// counts as full too.
bool isNoRoom(int rc, int sysErrno, const std::string& path)
{
    // rc may be an extended code whose low byte is the primary one, so an extended I/O error still
    // compares equal to SQLITE_IOERR here.
    if ((rc & 0xff) == SQLITE_FULL)
        return true;
    if ((rc & 0xff) != SQLITE_IOERR)
        return false;
    if (sysErrno == ENOSPC || sysErrno == EDQUOT || sysErrno == EFBIG)
        return true;
    struct statvfs fs {};
    // The folder of path, with its trailing slash: "/a/b/history.sqlite" gives "/a/b/". A path
    // with no slash gives an empty string, which is checked as the working folder. Less than 1 MiB
    // available there counts as no room.
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    return ::statvfs(dir.empty() ? "." : dir.c_str(), &fs) == 0 &&
           static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize) < 1024.0 * 1024.0;
}

bool isDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// NaN and infinities are stored as 0 instead of reaching llround.
std::int64_t rounded(double v) { return std::isfinite(v) ? std::llround(v) : 0; }

// Monotonic seconds, used only to measure maintain's budget, so a wall clock step cannot stretch
// it or cut it short.
double steadyNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What a batch of rows folds into: one row per period, per (period, group) and per (period, finding).
struct Fold {
    // seconds sums spans, and loadSum sums load times seconds so the mean can be weighted. peak is
    // the highest load, and mem and swap keep the last row folded.
    struct Period {
        double seconds = 0, loadSum = 0, peak = 0;
        std::int64_t mem = 0, swap = 0;
    };
    struct Group {
        std::int64_t title = 0, why = 0, kind = 0;
        double cpuSeconds = 0, cpuPeak = 0;
    };
    struct Held {
        std::int64_t icon = 0, color = 0, text = 0;
        double seconds = 0;
    };
    // Keyed by period start.
    std::map<std::int64_t, Period> periods;
    // Keyed by (period start, group key text id).
    std::map<std::pair<std::int64_t, std::int64_t>, Group> groups;
    // Keyed by (period start, shape text id), so findings of one shape in one period merge.
    std::map<std::pair<std::int64_t, std::int64_t>, Held> held;
    std::set<std::int64_t> texts; // every text the folded rows refer to
};

} // namespace

HistoryStore::HistoryStore(std::string path, const HistoryLimits& limits) : path_(std::move(path)), limits_(limits) {}

// Renames the store to path + "." + why (spaces turned to dashes) + "-" + local time. Returns the
// new name, or empty when the rename fails. A log file that cannot follow it under the new name is
// deleted instead.
std::string HistoryStore::setAside(const std::string& path, const std::string& why)
{
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &tm);
    std::string word;
    for (char c : why)
        word += (c == ' ') ? '-' : c;
    const std::string to = path + "." + word + "-" + date;
    if (::rename(path.c_str(), to.c_str()) != 0)
        return {};
    // The log files belong to the old file: left in place, a new store would take them for its own.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (::access(from.c_str(), F_OK) == 0 && ::rename(from.c_str(), (to + suffix).c_str()) != 0)
            ::unlink(from.c_str());
    }
    return to;
}

HistoryStore::Opened HistoryStore::open(const std::string& path, const HistoryLimits& limits)
{
    Opened out;
    // A missing file needs nothing moved. Any other result but ours must be set aside first, and
    // if that fails the store is not opened at all.
    const HistorySchema::Check found = HistorySchema::check(path);
    if (found != HistorySchema::Check::ours && found != HistorySchema::Check::missing) {
        const std::string kept = setAside(path, found == HistorySchema::Check::newer    ? "newer"
                                                : found == HistorySchema::Check::foreign ? "not-ours"
                                                                                         : "damaged");
        if (kept.empty()) {
            out.error = "the history " + path + " is " + HistorySchema::describe(found) + " and cannot be set aside";
            return out;
        }
        out.setAside = "the history " + path + " was " + HistorySchema::describe(found) + "; it is kept as " + kept +
                       " and a new one is started";
    }
    // Missing and set-aside cases both start a new store. An existing one is narrowed to
    // owner-only rights instead, and a failure to do that is ignored.
    const bool fresh = found != HistorySchema::Check::ours;
    if (fresh) {
        // Made with the owner's rights only; SQLite gives its log files the same.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        // O_EXCL makes this fail if a file appeared at path after the check, so an unchecked file
        // is never used as a new store.
        if (fd < 0) {
            out.error = "cannot make " + path + ": " + std::strerror(errno);
            return out;
        }
        ::close(fd);
    } else {
        ::chmod(path.c_str(), 0600);
    }

    std::unique_ptr<HistoryStore> s(new HistoryStore(path, limits));
    if (s->db_.open(path, false) != SQLITE_OK) {
        out.error = "cannot open " + path + ": " + s->db_.error();
        return out;
    }
    if (fresh) {
        // Before the first table: page size and the ability to give pages back to the disk. Small
        // pages: each sample is a commit of its own, which writes every page it touches whole into
        // the log, so 1 KiB pages write well under half the bytes 4 KiB pages do. A store made
        // with other pages keeps them.
        s->db_.exec("PRAGMA page_size=1024; PRAGMA auto_vacuum=INCREMENTAL;");
    }
    // WAL lets HistoryReader read while this writes. In WAL mode, NORMAL syncs at checkpoints
    // rather than at each commit. journal_size_limit trims a log grown past 1 MiB back to that
    // size.
    s->db_.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=1048576;");
    if (fresh) {
        // Tables, application id and version are written in one transaction, so a store never
        // holds the tables without the id and version that check looks for.
        std::string sql = std::string("BEGIN;") + HistorySchema::create +
                          "PRAGMA application_id=" + std::to_string(HistorySchema::applicationId) +
                          "; PRAGMA user_version=" + std::to_string(HistorySchema::version) + "; COMMIT;";
        if (s->db_.exec(sql.c_str()) != SQLITE_OK) {
            out.error = "cannot make the history in " + path + ": " + s->db_.error();
            s->db_.exec("ROLLBACK");
            return out;
        }
    }
    if (!s->prepare()) {
        out.error = "cannot use the history in " + path + ": " + s->db_.error();
        return out;
    }
    out.store = std::move(s);
    return out;
}

bool HistoryStore::prepare()
{
    pageSize_ = db_.integer("PRAGMA page_size").value_or(4096);
    // max_page_count makes SQLite report SQLITE_FULL once the file would pass maxBytes. For
    // example, 10 MiB at 1 KiB pages is 10240 pages, and the bound is never below 16.
    const std::int64_t pages = std::max<std::int64_t>(16, limits_.maxBytes / pageSize_);
    db_.exec(("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
    // Numbering continues after the highest seq kept; an empty store starts at 1.
    nextSeq_ = db_.integer("SELECT coalesce(max(seq), 0) + 1 FROM samples").value_or(1);
    insSample_ = SqliteStmt(db_, "INSERT INTO samples VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18)");
    // A group key seen twice in one sample folds into one row: processes, CPU and memory add up,
    // and busy or stuck is kept if either had it.
    insGroup_ = SqliteStmt(db_, "INSERT INTO sample_groups VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10) "
                                "ON CONFLICT(seq, key) DO UPDATE SET processes = processes + excluded.processes, "
                                "cpu_hundredths = cpu_hundredths + excluded.cpu_hundredths, "
                                "mem_kb = mem_kb + excluded.mem_kb, busy = max(busy, excluded.busy), "
                                "stuck = max(stuck, excluded.stuck)");
    insFinding_ = SqliteStmt(db_, "INSERT OR REPLACE INTO sample_findings VALUES(?1,?2,?3,?4,?5)");
    // Returns the id whether the text is new or already stored, and only ever moves keep_until
    // later.
    insText_ = SqliteStmt(db_, "INSERT INTO texts(text, keep_until) VALUES(?1, ?2) ON CONFLICT(text) DO UPDATE "
                               "SET keep_until = max(keep_until, excluded.keep_until) RETURNING id");
    // Run on every open so older stores gain the table. insAlert_ is left out of the result below,
    // and appendAlert checks it itself.
    db_.exec(HistorySchema::alerts);
    insAlert_ = SqliteStmt(db_, "INSERT INTO alerts VALUES(?1, ?2, ?3, ?4)");
    return insSample_.ok() && insGroup_.ok() && insFinding_.ok() && insText_.ok();
}

// IMMEDIATE takes the write lock at BEGIN, so a busy store fails here before any row is written.
bool HistoryStore::begin() { return db_.exec("BEGIN IMMEDIATE") == SQLITE_OK; }

bool HistoryStore::commit() { return db_.exec("COMMIT") == SQLITE_OK; }

void HistoryStore::rollback()
{
    // sqlite3_get_autocommit is nonzero when no transaction is open, for example after a failed
    // BEGIN.
    if (!sqlite3_get_autocommit(db_.handle()))
        db_.exec("ROLLBACK");
    // Ids handed out inside the transaction are gone with it.
    texts_.clear();
}

std::optional<std::int64_t> HistoryStore::intern(const std::string& text, std::int64_t keepUntil)
{
    // With a cached keep_until of 100000, a request for 103000 is served from the cache (100000 +
    // 3600 ≥ 103000). A request for 104000 goes to the database and raises the stored time.
    auto it = texts_.find(text);
    // A text's time is pushed on at most once an hour: most samples write no text at all.
    if (it != texts_.end() && it->second.keepUntil + 3600 >= keepUntil)
        return it->second.id;
    insText_.bind(1, std::string_view(text)).bind(2, keepUntil);
    if (insText_.step() != SQLITE_ROW) {
        insText_.reset();
        return std::nullopt;
    }
    const std::int64_t id = insText_.integer(0);
    insText_.run();
    // The cache is emptied, not trimmed, once it passes 20000 texts, which bounds its memory.
    if (texts_.size() > 20000)
        texts_.clear();
    texts_[text] = {id, keepUntil};
    return id;
}

HistoryStore::Write HistoryStore::append(const HistorySample& s)
{
    auto attempt = [&]() -> int {
        if (!begin())
            return sqlite3_extended_errcode(db_.handle());
        // Texts written with this sample live past the full-resolution period plus a day. Folding
        // later pushes them on for the rows they end up in.
        const std::int64_t keep = rounded(s.wall + limits_.fullSeconds + kDay);
        // rc is sticky: once one id fails, later calls return 0 without touching the database, and
        // the caller returns rc.
        auto id = [&](const std::string& text, int& rc) -> std::int64_t {
            if (rc != SQLITE_OK)
                return 0;
            auto v = intern(text, keep);
            if (!v)
                rc = sqlite3_extended_errcode(db_.handle());
            return v.value_or(0);
        };
        int rc = SQLITE_OK;
        const std::int64_t headline = id(s.headline, rc);
        const std::int64_t thermal = id(s.thermal, rc);
        if (rc != SQLITE_OK)
            return rc;
        // nextSeq_ only advances after a commit, so a failed attempt and its retry write under the
        // same seq.
        insSample_.bind(1, nextSeq_).bind(2, s.wall).bind(3, s.span).bind(4, s.load).bind(5, s.level);
        insSample_.bind(6, s.pMean).bind(7, s.eMean);
        insSample_.bind(8, rounded(s.memUsed)).bind(9, rounded(s.memTotal)).bind(10, rounded(s.swap));
        insSample_.bind(11, s.loadAvg[0]).bind(12, s.loadAvg[1]).bind(13, s.loadAvg[2]);
        insSample_.bind(14, s.psiCpu).bind(15, s.psiMemory).bind(16, s.psiIo);
        insSample_.bind(17, thermal).bind(18, headline);
        if ((rc = insSample_.run()) != SQLITE_DONE)
            return rc;
        // Reset after each DONE because id() only works while rc is SQLITE_OK.
        rc = SQLITE_OK;
        for (const HistoryGroup& g : s.groups) {
            // The negated test skips a NaN CPU value too.
            if (!(g.cpu >= historyGroupFloor))
                continue;
            const std::int64_t key = id(g.key, rc), title = id(g.title, rc), why = id(g.why, rc), kind = id(g.kind, rc);
            if (rc != SQLITE_OK)
                return rc;
            insGroup_.bind(1, nextSeq_).bind(2, key).bind(3, title).bind(4, why).bind(5, kind);
            // CPU is kept in hundredths of a percent: 12.345 % becomes 1235.
            insGroup_.bind(6, g.processes).bind(7, rounded(g.cpu * 100)).bind(8, rounded(g.memKB));
            insGroup_.bind(9, int(g.busy)).bind(10, int(g.stuck));
            if ((rc = insGroup_.run()) != SQLITE_DONE)
                return rc;
            rc = SQLITE_OK;
        }
        int pos = 0;
        for (const HistoryFinding& f : s.findings) {
            const std::int64_t icon = id(f.icon, rc), color = id(f.color, rc), text = id(f.text, rc);
            if (rc != SQLITE_OK)
                return rc;
            insFinding_.bind(1, nextSeq_).bind(2, pos++).bind(3, icon).bind(4, color).bind(5, text);
            if ((rc = insFinding_.run()) != SQLITE_DONE)
                return rc;
            rc = SQLITE_OK;
        }
        if (!commit())
            return sqlite3_extended_errcode(db_.handle());
        return SQLITE_OK;
    };

    int rc = attempt();
    if (rc == SQLITE_OK) {
        ++nextSeq_;
        return Write::stored;
    }
    // Read before rollback, which could replace the error state that the classification below
    // depends on.
    const int sysErrno = sqlite3_system_errno(db_.handle());
    rollback();
    // Our own bound reached: make room by forgetting the oldest, then try once more.
    if ((rc & 0xff) == SQLITE_FULL) {
        const std::int64_t pages = db_.integer("PRAGMA page_count").value_or(0);
        const std::int64_t maxPages = db_.integer("PRAGMA max_page_count").value_or(0);
        // SQLITE_FULL also comes from a full disk. Being within 8 pages of max_page_count marks it
        // as this store's own bound. Up to 8 rounds of shrink, 500 rows each, run while shrink
        // succeeds and reports more, and then the sample is tried once more.
        if (pages + 8 >= maxPages) {
            bool more = false;
            for (int i = 0; i < 8 && shrink(500, more) && more; ++i) {
            }
            if ((rc = attempt()) == SQLITE_OK) {
                ++nextSeq_;
                return Write::stored;
            }
            rollback();
        }
    }
    // A failure is classed as damage first, then lack of room, then anything else.
    if (isDamage(rc))
        return Write::damaged;
    if (isNoRoom(rc, sysErrno, path_))
        return Write::noRoom;
    return Write::failed;
}

HistoryStore::Write HistoryStore::appendAlert(double t, const std::string& kind, const std::string& key,
                                              const std::string& text)
{
    if (!insAlert_.ok())
        return Write::failed;
    // Unlike append, a full store is not shrunk and retried here; the alert is reported as not
    // stored.
    int rc = SQLITE_OK;
    if (!begin()) {
        rc = sqlite3_extended_errcode(db_.handle());
    } else {
        // Kept as long as the hour rows of its moment.
        const std::int64_t keep = rounded(t + limits_.hourSeconds + kDay);
        const auto kindId = intern(kind, keep), keyId = intern(key, keep), textId = intern(text, keep);
        if (!kindId || !keyId || !textId) {
            rc = sqlite3_extended_errcode(db_.handle());
        } else {
            insAlert_.bind(1, t).bind(2, *kindId).bind(3, *keyId).bind(4, *textId);
            rc = insAlert_.run() == SQLITE_DONE && commit() ? SQLITE_OK : sqlite3_extended_errcode(db_.handle());
        }
    }
    if (rc == SQLITE_OK)
        return Write::stored;
    const int sysErrno = sqlite3_system_errno(db_.handle());
    rollback();
    if (isDamage(rc))
        return Write::damaged;
    if (isNoRoom(rc, sysErrno, path_))
        return Write::noRoom;
    return Write::failed;
}

// PASSIVE copies what it can from the log into the store without waiting for readers.
void HistoryStore::checkpoint() { db_.exec("PRAGMA wal_checkpoint(PASSIVE)"); }

// Counts pages in use, not file size: 2000 pages with 300 on the free list, at 1 KiB each, give
// 1740800 bytes.
std::int64_t HistoryStore::usedBytes()
{
    const std::int64_t pages = db_.integer("PRAGMA page_count").value_or(0);
    const std::int64_t free = db_.integer("PRAGMA freelist_count").value_or(0);
    return (pages - free) * pageSize_;
}

std::int64_t HistoryStore::sampleCount() { return db_.integer("SELECT count(*) FROM samples").value_or(0); }

namespace {

// Writes a fold's rows at `width` seconds, adding to rows already there (a clock that stepped
// back lands samples in periods folded before; each sample still counts once).
bool writeFold(SqliteDb& db, const Fold& f, std::int64_t width)
{
    // In an UPDATE every right-hand side reads the row's old values, so the mean is weighted with
    // the old seconds: 0.2 over 60 s merged with 0.5 over 30 s gives (12 + 15) / 90 = 0.3. The
    // 1e-9 floor avoids dividing by zero when neither side has seconds. Memory and swap take the
    // newer values.
    SqliteStmt period(db, "INSERT INTO periods VALUES(?1,?2,?3,?4,?5,?6,?7) ON CONFLICT(width, start) DO UPDATE SET "
                          "load_mean = (load_mean * seconds + excluded.load_mean * excluded.seconds) / "
                          "max(seconds + excluded.seconds, 1e-9), seconds = seconds + excluded.seconds, "
                          "load_peak = max(load_peak, excluded.load_peak), mem_used = excluded.mem_used, "
                          "swap = excluded.swap");
    // Names take the newest fold's values; CPU seconds add, and the peak is the larger one.
    SqliteStmt group(db, "INSERT INTO period_groups VALUES(?1,?2,?3,?4,?5,?6,?7,?8) ON CONFLICT(width, start, key) "
                         "DO UPDATE SET title = excluded.title, why = excluded.why, kind = excluded.kind, "
                         "cpu_seconds = cpu_seconds + excluded.cpu_seconds, cpu_peak = max(cpu_peak, excluded.cpu_peak)");
    SqliteStmt held(db, "INSERT INTO period_findings VALUES(?1,?2,?3,?4,?5,?6,?7) ON CONFLICT(width, start, shape) "
                        "DO UPDATE SET icon = excluded.icon, color = excluded.color, text = excluded.text, "
                        "seconds = seconds + excluded.seconds");
    if (!period.ok() || !group.ok() || !held.ok())
        return false;
    for (const auto& [start, p] : f.periods) {
        period.bind(1, width).bind(2, start).bind(3, p.seconds).bind(4, p.seconds > 0 ? p.loadSum / p.seconds : 0.0);
        period.bind(5, p.peak).bind(6, p.mem).bind(7, p.swap);
        if (period.run() != SQLITE_DONE)
            return false;
    }
    for (const auto& [at, g] : f.groups) {
        group.bind(1, width).bind(2, at.first).bind(3, at.second).bind(4, g.title).bind(5, g.why).bind(6, g.kind);
        group.bind(7, g.cpuSeconds).bind(8, g.cpuPeak);
        if (group.run() != SQLITE_DONE)
            return false;
    }
    for (const auto& [at, h] : f.held) {
        held.bind(1, width).bind(2, at.first).bind(3, at.second).bind(4, h.icon).bind(5, h.color).bind(6, h.text);
        held.bind(7, h.seconds);
        if (held.run() != SQLITE_DONE)
            return false;
    }
    return true;
}

// Pushes on the time the texts of folded rows are kept: as long as their new rows are.
bool keepTexts(SqliteDb& db, const std::set<std::int64_t>& ids, std::int64_t until)
{
    SqliteStmt keep(db, "UPDATE texts SET keep_until = max(keep_until, ?2) WHERE id = ?1");
    for (std::int64_t id : ids)
        if (keep.bind(1, id).bind(2, until).run() != SQLITE_DONE)
            return false;
    return true;
}

// floor keeps times before a boundary in the earlier period, negative ones included: 125 with
// width 60 gives 120, and -30 gives -60.
std::int64_t periodStart(double t, std::int64_t width)
{
    return static_cast<std::int64_t>(std::floor(t / static_cast<double>(width))) * width;
}

} // namespace

bool HistoryStore::foldSamples(double cutoff, int batch, bool& more)
{
    more = false;
    // Picks the oldest samples by seq, not by t, at most batch of them, and reads them before the
    // transaction begins.
    SqliteStmt pick(db_, "SELECT seq, t, span, load, mem_used, swap FROM samples WHERE t < ?1 ORDER BY seq LIMIT ?2");
    pick.bind(1, cutoff).bind(2, batch);
    struct Row {
        std::int64_t seq;
        double t, span, load;
        std::int64_t mem, swap;
    };
    std::vector<Row> rows;
    while (pick.step() == SQLITE_ROW)
        rows.push_back({pick.integer(0), pick.real(1), pick.real(2), pick.real(3), pick.integer(4), pick.integer(5)});
    pick.reset();
    if (rows.empty())
        return true;
    // A full batch suggests more rows remain, and maintain comes back for them.
    more = static_cast<int>(rows.size()) == batch;

    if (!begin())
        return false;
    Fold f;
    SqliteStmt groups(db_, "SELECT key, title, why, kind, cpu_hundredths FROM sample_groups WHERE seq = ?1");
    SqliteStmt found(db_, "SELECT f.icon, f.color, f.text, coalesce(i.text, ''), coalesce(x.text, '') "
                          "FROM sample_findings f LEFT JOIN texts i ON i.id = f.icon "
                          "LEFT JOIN texts x ON x.id = f.text WHERE f.seq = ?1 ORDER BY f.pos");
    SqliteStmt drop(db_, "DELETE FROM samples WHERE seq = ?1");
    SqliteStmt dropGroups(db_, "DELETE FROM sample_groups WHERE seq = ?1");
    SqliteStmt dropFound(db_, "DELETE FROM sample_findings WHERE seq = ?1");
    // cutoff is now minus fullSeconds, so these texts are kept until about minuteSeconds plus two
    // days past now, the life of the minute rows they join.
    const std::int64_t keep = rounded(cutoff + limits_.fullSeconds + limits_.minuteSeconds + 2 * kDay);
    bool ok = groups.ok() && found.ok() && drop.ok() && dropGroups.ok() && dropFound.ok();
    for (const Row& r : rows) {
        if (!ok)
            break;
        const std::int64_t start = periodStart(r.t, 60);
        // A sample after a long suspend or stall stands for its own interval, no more.
        const double span = std::clamp(r.span, 0.0, 3600.0);
        auto& p = f.periods[start];
        p.seconds += span;
        p.loadSum += r.load * span;
        p.peak = std::max(p.peak, r.load);
        p.mem = r.mem;
        p.swap = r.swap;
        groups.bind(1, r.seq);
        while (groups.step() == SQLITE_ROW) {
            auto& g = f.groups[{start, groups.integer(0)}];
            g.title = groups.integer(1);
            g.why = groups.integer(2);
            g.kind = groups.integer(3);
            // Hundredths become percent, then core-seconds: 5000 is 50 %, which over a 2 s span is
            // 1 core-second. The peak stays in percent.
            const double cpu = static_cast<double>(groups.integer(4)) / 100;
            g.cpuSeconds += cpu / 100 * span;
            g.cpuPeak = std::max(g.cpuPeak, cpu);
            f.texts.insert({groups.integer(0), g.title, g.why, g.kind});
        }
        groups.reset();
        found.bind(1, r.seq);
        while (ok && found.step() == SQLITE_ROW) {
            // Findings merge by a shape text interned here, so equal shapes within one minute make
            // one row, which shows the last one read.
            auto shapeId = intern(textShape(found.text(3), found.text(4)), keep);
            if (!shapeId) {
                ok = false;
                break;
            }
            auto& h = f.held[{start, *shapeId}];
            h.icon = found.integer(0);
            h.color = found.integer(1);
            h.text = found.integer(2);
            h.seconds += span;
            f.texts.insert({h.icon, h.color, h.text});
        }
        found.reset();
        // Each sample is deleted in the same transaction that writes its fold. On any failure the
        // rollback leaves it unfolded, so no sample counts twice.
        ok = ok && drop.bind(1, r.seq).run() == SQLITE_DONE && dropGroups.bind(1, r.seq).run() == SQLITE_DONE &&
             dropFound.bind(1, r.seq).run() == SQLITE_DONE;
    }
    ok = ok && writeFold(db_, f, 60) && keepTexts(db_, f.texts, keep) && commit();
    if (!ok)
        rollback();
    return ok;
}

bool HistoryStore::foldPeriods(double cutoff, int batch, bool& more)
{
    more = false;
    // The same steps one level up: minute rows older than cutoff become hour rows.
    SqliteStmt pick(db_, "SELECT start, seconds, load_mean, load_peak, mem_used, swap FROM periods "
                         "WHERE width = 60 AND start < ?1 ORDER BY start LIMIT ?2");
    pick.bind(1, cutoff).bind(2, batch);
    struct Row {
        std::int64_t start;
        double seconds, mean, peak;
        std::int64_t mem, swap;
    };
    std::vector<Row> rows;
    while (pick.step() == SQLITE_ROW)
        rows.push_back({pick.integer(0), pick.real(1), pick.real(2), pick.real(3), pick.integer(4), pick.integer(5)});
    pick.reset();
    if (rows.empty())
        return true;
    more = static_cast<int>(rows.size()) == batch;

    if (!begin())
        return false;
    Fold f;
    SqliteStmt groups(db_, "SELECT key, title, why, kind, cpu_seconds, cpu_peak FROM period_groups "
                           "WHERE width = 60 AND start = ?1");
    SqliteStmt found(db_, "SELECT shape, icon, color, text, seconds FROM period_findings WHERE width = 60 AND start = ?1");
    SqliteStmt drop(db_, "DELETE FROM periods WHERE width = 60 AND start = ?1");
    SqliteStmt dropGroups(db_, "DELETE FROM period_groups WHERE width = 60 AND start = ?1");
    SqliteStmt dropFound(db_, "DELETE FROM period_findings WHERE width = 60 AND start = ?1");
    bool ok = groups.ok() && found.ok() && drop.ok() && dropGroups.ok() && dropFound.ok();
    for (const Row& r : rows) {
        if (!ok)
            break;
        // A minute row starting at 7260 lands in the hour starting at 7200.
        const std::int64_t start = periodStart(static_cast<double>(r.start), 3600);
        auto& p = f.periods[start];
        p.seconds += r.seconds;
        // Each minute's mean is weighted again by its seconds, so the hour mean stays
        // seconds-weighted.
        p.loadSum += r.mean * r.seconds;
        p.peak = std::max(p.peak, r.peak);
        p.mem = r.mem;
        p.swap = r.swap;
        groups.bind(1, r.start);
        while (groups.step() == SQLITE_ROW) {
            auto& g = f.groups[{start, groups.integer(0)}];
            g.title = groups.integer(1);
            g.why = groups.integer(2);
            g.kind = groups.integer(3);
            g.cpuSeconds += groups.real(4);
            g.cpuPeak = std::max(g.cpuPeak, groups.real(5));
            f.texts.insert({groups.integer(0), g.title, g.why, g.kind});
        }
        groups.reset();
        found.bind(1, r.start);
        while (found.step() == SQLITE_ROW) {
            auto& h = f.held[{start, found.integer(0)}];
            h.icon = found.integer(1);
            h.color = found.integer(2);
            h.text = found.integer(3);
            h.seconds += found.real(4);
            // The shape id is kept alive too, since the hour rows refer to it.
            f.texts.insert({found.integer(0), h.icon, h.color, h.text});
        }
        found.reset();
        ok = drop.bind(1, r.start).run() == SQLITE_DONE && dropGroups.bind(1, r.start).run() == SQLITE_DONE &&
             dropFound.bind(1, r.start).run() == SQLITE_DONE;
    }
    // cutoff is now minus minuteSeconds, so these texts live until about hourSeconds plus two days
    // past now, as long as the hour rows.
    const std::int64_t keep = rounded(cutoff + limits_.minuteSeconds + limits_.hourSeconds + 2 * kDay);
    ok = ok && writeFold(db_, f, 3600) && keepTexts(db_, f.texts, keep) && commit();
    if (!ok)
        rollback();
    return ok;
}

namespace {

// Deletes the oldest `batch` periods of `width`; how many went.
int dropOldestPeriods(SqliteDb& db, std::int64_t width, double before, int batch)
{
    // Returns -1 on the first failed delete; the caller owns the transaction and rolls it back.
    SqliteStmt pick(db, "SELECT start FROM periods WHERE width = ?1 AND start < ?2 ORDER BY start LIMIT ?3");
    pick.bind(1, width).bind(2, before).bind(3, batch);
    std::vector<std::int64_t> starts;
    while (pick.step() == SQLITE_ROW)
        starts.push_back(pick.integer(0));
    pick.reset();
    SqliteStmt a(db, "DELETE FROM periods WHERE width = ?1 AND start = ?2");
    SqliteStmt b(db, "DELETE FROM period_groups WHERE width = ?1 AND start = ?2");
    SqliteStmt c(db, "DELETE FROM period_findings WHERE width = ?1 AND start = ?2");
    for (std::int64_t s : starts)
        if (a.bind(1, width).bind(2, s).run() != SQLITE_DONE || b.bind(1, width).bind(2, s).run() != SQLITE_DONE ||
            c.bind(1, width).bind(2, s).run() != SQLITE_DONE)
            return -1;
    return static_cast<int>(starts.size());
}

} // namespace

bool HistoryStore::expire(double cutoff, int batch, bool& more)
{
    if (!begin())
        return false;
    // Hour rows older than cutoff go in batches. Alerts older than cutoff all go at once, and a
    // failure there is ignored.
    const int n = dropOldestPeriods(db_, 3600, cutoff, batch);
    SqliteStmt oldAlerts(db_, "DELETE FROM alerts WHERE t < ?1");
    if (oldAlerts.ok())
        oldAlerts.bind(1, cutoff).run();
    if (n < 0 || !commit()) {
        rollback();
        return false;
    }
    more = n == batch;
    return true;
}

bool HistoryStore::shrink(int batch, bool& more)
{
    more = false;
    // There are two triggers: rows in use above 90 % of maxBytes (9437184 bytes for a 10 MiB
    // bound), or a file holding more pages than the bound.
    const std::int64_t pages = db_.integer("PRAGMA page_count").value_or(0);
    const std::int64_t bound = std::max<std::int64_t>(16, limits_.maxBytes / pageSize_);
    // Room is made before the bound is reached, so a sample never waits for it.
    if (usedBytes() <= limits_.maxBytes * 9 / 10 && pages <= bound)
        return true;
    if (usedBytes() > limits_.maxBytes * 9 / 10) {
        if (!begin())
            return false;
        constexpr double always = 1e300;
        // The oldest data goes first, by resolution: hour rows, then minute rows once none are
        // left, then raw samples.
        int n = dropOldestPeriods(db_, 3600, always, batch);
        if (n == 0)
            n = dropOldestPeriods(db_, 60, always, batch);
        if (n == 0) {
            // The oldest samples by seq are taken in the same batch size, and their groups and
            // findings go with them.
            SqliteStmt pick(db_, "SELECT seq FROM samples ORDER BY seq LIMIT ?1");
            pick.bind(1, batch);
            std::vector<std::int64_t> seqs;
            while (pick.step() == SQLITE_ROW)
                seqs.push_back(pick.integer(0));
            pick.reset();
            SqliteStmt a(db_, "DELETE FROM samples WHERE seq = ?1");
            SqliteStmt b(db_, "DELETE FROM sample_groups WHERE seq = ?1");
            SqliteStmt c(db_, "DELETE FROM sample_findings WHERE seq = ?1");
            // Never the newest sample: a store that holds only one cannot shrink further.
            if (seqs.size() > 1 && static_cast<int>(seqs.size()) < batch)
                seqs.pop_back();
            for (std::int64_t s : seqs)
                if (a.bind(1, s).run() != SQLITE_DONE || b.bind(1, s).run() != SQLITE_DONE ||
                    c.bind(1, s).run() != SQLITE_DONE)
                    n = -1;
            if (n == 0)
                n = static_cast<int>(seqs.size());
        }
        if (n < 0 || !commit()) {
            rollback();
            return false;
        }
        // more stays set while anything was removed, so maintain returns until usage falls below
        // the threshold.
        more = n > 0;
    }
    // A file larger than its bound (the bound was lowered) gives its free pages back.
    if (pages > bound) {
        // At most 256 free pages are given back per call. more stays set while the file still
        // exceeds the bound.
        db_.exec("PRAGMA incremental_vacuum(256)");
        db_.exec(("PRAGMA max_page_count=" + std::to_string(bound)).c_str());
        more = more || db_.integer("PRAGMA page_count").value_or(0) > bound;
    }
    return true;
}

void HistoryStore::forgetTexts(double now)
{
    // The cache is emptied after a sweep because some cached ids may now be gone.
    SqliteStmt drop(db_, "DELETE FROM texts WHERE keep_until < ?1");
    if (drop.bind(1, now).run() == SQLITE_DONE)
        texts_.clear();
}

// Runs the steps in order and goes back to the first whenever one reports more, until the steady
// clock passes the budget. Returns true when the budget ran out, and false when every step had
// nothing left or one failed. Each step commits or rolls back on its own, so stopping between
// steps leaves no half-done fold.
bool HistoryStore::maintain(double now, double budget)
{
    const double until = steadyNow() + budget;
    constexpr int batch = 120;
    while (steadyNow() < until) {
        bool more = false;
        if (!foldSamples(now - limits_.fullSeconds, batch, more))
            return false;
        if (more)
            continue;
        if (!foldPeriods(now - limits_.minuteSeconds, batch, more))
            return false;
        if (more)
            continue;
        if (!expire(now - limits_.hourSeconds, batch, more))
            return false;
        if (more)
            continue;
        if (!shrink(batch, more))
            return false;
        if (more)
            continue;
        // Unused texts go once an hour, only when nothing is left to fold that could need them.
        if (now - lastTextSweep_ >= 3600 || now < lastTextSweep_) {
            // A wall clock that stepped back below the last sweep triggers a sweep too.
            forgetTexts(now);
            lastTextSweep_ = now;
        }
        return false;
    }
    return true;
}

} // namespace tarvolo
