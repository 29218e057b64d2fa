/*
 * Keeps POST requests in a SQLite table until they are delivered or refused, and sends them one at
 * a time in order. post() stores and queues a request, update() sends the head when nothing is in
 * flight and its time has come, and answered() drops the head or sets a later try. No timer runs
 * here, so a waiting retry starts only when update() is called again. Sending works from the queue
 * in memory; the table refills it at the next start.
 */
#include "platform/net/outbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/harness/trace.h"
#include "platform/net/http_client.h"
#include "platform/storage/sqlite_file.h"

namespace plat {

namespace {

// AUTOINCREMENT never reuses an id, so sorting by id restores the order of posting. Ids start at
// 1, which leaves 0 to mark an entry without a row.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL, "
    "body BLOB NOT NULL)";

using Stmt = SqliteStatement;

bool delivered(int status) { return status >= 200 && status < 300; }
// A refusal ends the request; 408 (timeout) and 429 (too many requests) ask for a later try.
bool refused(int status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

}  // namespace

Outbox::Outbox(const std::string& path, HttpClient& http, Trace& trace, std::function<double()> now,
               Options options)
    : http_(http), trace_(trace), now_(std::move(now)), options_(options), path_(path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) open();
    load();
    delay_ = options_.firstRetry;
}

Outbox::~Outbox() { sqlite3_close(db_); }

// WAL with full sync, as the settings store: a row is on disk when its insert returns. A file
// that is not an outbox is kept aside as "<name>.damaged" and a fresh one made. The file is made
// with the first request.
void Outbox::open() {
    if (opened_) return;
    // Set before the attempt, so a failed open is not repeated for each request.
    opened_ = true;
    const std::string& path = path_;
    // The second attempt makes a fresh file after a damaged one has been moved aside.
    for (int attempt = 0; attempt < 2 && !db_; ++attempt) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 2000);
            sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
            int rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
            // A read-only file stays open, since its rows can still be loaded and sent.
            if (rc == SQLITE_OK || rc == SQLITE_READONLY) break;
            bool damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
            sqlite3_close(db_);
            db_ = nullptr;
            if (!damaged) break;
            const std::string aside = moveSqliteFileAside(path);
            if (aside.empty()) break;
            warnOnce(path + " is not an outbox: kept as " + aside);
        } else {
            // SQLite can hand back a handle even when opening fails, and it must still be closed.
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    if (!db_) warnOnce("cannot open " + path + ": requests are kept for this session only");
}

void Outbox::load() {
    Stmt st(db_, "SELECT id, url, body FROM outbox ORDER BY id");
    if (!st) return;
    while (sqlite3_step(st.s) == SQLITE_ROW) {
        Entry e;
        e.row = sqlite3_column_int64(st.s, 0);
        e.url = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
        // SQLite returns null for an empty blob, which becomes an empty body.
        auto* body = static_cast<const char*>(sqlite3_column_blob(st.s, 2));
        e.body.assign(body ? body : "", static_cast<size_t>(sqlite3_column_bytes(st.s, 2)));
        queue_.push_back(std::move(e));
    }
}

int64_t Outbox::store(const Entry& e) {
    open();
    Stmt st(db_, "INSERT INTO outbox(url, body) VALUES(?, ?)");
    if (st) {
        sqlite3_bind_text(st.s, 1, e.url.data(), static_cast<int>(e.url.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st.s, 2, e.body.data(), static_cast<int>(e.body.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(st.s) == SQLITE_DONE) return sqlite3_last_insert_rowid(db_);
    }
    warnOnce("cannot keep a request in " + path_ +
             (db_ ? ": " + std::string(sqlite3_errmsg(db_)) : "") +
             "; it is kept for this session only");
    return 0;
}

// A row that cannot be removed (a full disk) is sent again at the next start: at least once.
void Outbox::remove(const Entry& e) {
    if (e.row == 0) return;
    Stmt st(db_, "DELETE FROM outbox WHERE id = ?");
    if (!st) return;
    sqlite3_bind_int64(st.s, 1, e.row);
    sqlite3_step(st.s);
}

bool Outbox::post(const std::string& url, const std::string& body) {
    Entry e{0, url, body};
    // Stored before it is sent, so a crash in between leaves the row for the next start.
    e.row = store(e);
    trace_.emit("outbox", {{"action", std::string("kept")}, {"url", url}, {"durable", e.row != 0}});
    queue_.push_back(e);
    // A new request ends the wait for a retry, but the head of the queue is still what goes first.
    // delay_ keeps its value, so another failure goes on backing off.
    dueAt_ = std::min(dueAt_, now_());
    update();
    return e.row != 0;
}

void Outbox::update() {
    if (inFlight_ || queue_.empty() || now_() < dueAt_) return;
    send();
}

void Outbox::send() {
    inFlight_ = true;
    HttpRequest r;
    r.method = HttpRequest::Method::Post;
    r.url = queue_.front().url;
    r.body = queue_.front().body;
    // The HTTP client runs the handler only while alive_ exists, which protects the captured this.
    r.owner = alive_;
    r.onComplete = [this](const HttpResponse& response) { answered(response); };
    http_.send(std::move(r));
}

void Outbox::answered(const HttpResponse& r) {
    inFlight_ = false;
    if (queue_.empty()) return;
    const Entry& head = queue_.front();
    // 200 and 404 are done; 302, 429, 503 or no response mean a retry. The head then stays in
    // front and the requests behind it wait.
    const bool done = r.ok && (delivered(r.status) || refused(r.status));
    if (!done) {
        trace_.emit("outbox",
                    {{"action", std::string("retry")}, {"url", head.url}, {"in", delay_}});
        dueAt_ = now_() + delay_;
        // With a first retry of 5 and a maximum of 60, the waits are 5, 10, 20, 40, 60 and then 60
        // again.
        delay_ = std::min(delay_ * 2, options_.maxRetry);
        return;
    }
    if (!delivered(r.status))
        std::fprintf(stderr, "outbox: %s refused with status %d; dropped\n", head.url.c_str(),
                     r.status);
    trace_.emit("outbox", {{"action", std::string(delivered(r.status) ? "delivered" : "refused")},
                           {"url", head.url},
                           {"status", int64_t{r.status}}});
    // head refers into queue_, so its last use must come before pop_front().
    remove(head);
    queue_.pop_front();
    delay_ = options_.firstRetry;
    // The server has answered, so the next request goes without a wait.
    dueAt_ = 0;
    update();
}

void Outbox::warnOnce(const std::string& what) {
    // One warning for the life of the object, whatever the cause; later problems print nothing
    // here.
    if (warned_) return;
    warned_ = true;
    std::fprintf(stderr, "outbox: %s\n", what.c_str());
}

}  // namespace plat
