#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;

namespace plat {

class HttpClient;
class Trace;
struct HttpResponse;

// A durable queue of HTTP POST requests in an SQLite file. Each request is committed to the file
// before it is handed to the HTTP client and stays there until the server answers it with a
// success status (2xx) or refuses it (4xx, except 408 and 429, which mean "later"). Anything else
// (no connection, no answer in time, a dropped connection, 3xx, 5xx) is tried again after a delay
// that doubles from `firstRetry` up to `maxRetry` seconds of engine time, and at the next start.
// Requests go out one at a time in the order they were posted, with their bodies unchanged, so a
// later request (a correction, a deletion) never overtakes an earlier one. Delivery is at least
// once: a process killed after the server answered and before the row was removed sends it again.
//
// A file that cannot be opened or written (read-only folder, full disk, damaged file) does not
// lose the request: it is kept in memory and delivered during this session. Each such condition
// is said once on stderr. All calls run on the UI thread.
class Outbox {
  public:
    struct Options {
        double firstRetry = 5;
        double maxRetry = 300;
    };

    Outbox(const std::string& path, HttpClient& http, Trace& trace, std::function<double()> now,
           Options options);
    Outbox(const std::string& path, HttpClient& http, Trace& trace, std::function<double()> now)
        : Outbox(path, http, trace, std::move(now), Options{}) {}
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Keeps the request and sends it when those before it are done; a new request also ends the
    // wait of one that is waiting to be tried again. True when it is on disk.
    bool post(const std::string& url, const std::string& body);
    // Sends the oldest request when it is due and none is on its way; called once a frame.
    void update();
    // Requests not yet delivered or refused.
    size_t pending() const { return queue_.size(); }

  private:
    struct Entry {
        int64_t row = 0;  // 0: kept in memory only
        std::string url, body;
    };

    void open();
    void load();
    int64_t store(const Entry& e);
    void remove(const Entry& e);
    void send();
    void answered(const HttpResponse& r);
    void warnOnce(const std::string& what);

    HttpClient& http_;
    Trace& trace_;
    std::function<double()> now_;
    Options options_;
    std::string path_;
    sqlite3* db_ = nullptr;
    std::deque<Entry> queue_;
    bool opened_ = false, inFlight_ = false, warned_ = false;
    double dueAt_ = 0, delay_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // completions run while it exists
};

}  // namespace plat
