/*
 * Runs HTTPS requests through libcurl's multi interface on one worker thread and returns the
 * responses through the UI queue. send() puts a Transfer in a locked list and wakes the worker,
 * which starts it, drives it and turns its end into an HttpResponse. Success, failure and abort
 * alike end in one deliver(), which keeps the count of unanswered requests balanced. The worker
 * must be joined before the multi handle is cleaned up, so the destructor calls shutdown() first.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <strings.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/ui_queue.h"
#include "platform/harness/trace.h"

namespace plat {

namespace {

const char* methodName(HttpRequest::Method m) {
    return m == HttpRequest::Method::Post ? "POST" : "GET";
}

bool isHttps(const std::string& url) {
    // The size test asks for at least one character after the scheme, which may be in either case.
    return url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
}

// Rounds to the nearest millisecond: 0.0014 s gives 1.4 + 0.5 = 1.9, cut to 1.
long millis(double seconds) { return static_cast<long>(seconds * 1000 + 0.5); }

// One request on its way: the easy handle, its settings and what has arrived so far.
struct Transfer {
    // Must live as long as the transfer, since curl sends the body straight from it without a
    // copy.
    HttpRequest request;
    // Set in send() when the request has a living owner; later an expired weak_ptr looks the same
    // as one that was never set.
    bool owned = false;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    size_t limit = 0;
    // Tells finish() why the transfer stopped, as curl itself reports only a write error.
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    // curl holds pointers to this object and its error buffer, so it must stay at one address;
    // only the unique_ptr around it moves.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The handle goes before the header list it still refers to.
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

size_t receive(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // With a limit of 1048576 and 1048000 bytes received, a chunk of 576 still fits and one of 577
    // ends the transfer.
    if (t->received.size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // anything but n ends the transfer
    }
    t->received.append(data, n);
    return n;
}

HttpResponse failure(std::string why) {
    HttpResponse r;
    r.error = std::move(why);
    return r;
}

}  // namespace

struct HttpClient::Impl {
    Trace& trace;
    std::shared_ptr<UiQueue> ui;
    HttpOptions options;
    CURLM* multi = nullptr;

    std::mutex m;  // guards the two fields below
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    std::thread worker;

    std::map<CURL*, std::unique_ptr<Transfer>> active;  // worker thread only
    std::atomic<int> unanswered{0};

    Impl(Trace& t, std::shared_ptr<UiQueue> q, HttpOptions o)
        : trace(t), ui(std::move(q)), options(std::move(o)) {}

    // Hands the response to the UI thread, where it is traced and given to the handler.
    void deliver(Transfer& t, HttpResponse r) {
        // The job takes the request and response with it, because the Transfer may be gone when
        // the UI thread runs it. It refers to the trace, which must therefore outlive the queued
        // jobs.
        ui->post([&tr = trace, req = std::move(t.request), owned = t.owned, r = std::move(r)] {
            std::vector<TraceField> f{{"method", methodName(req.method)},
                                      {"url", req.url},
                                      {"ok", r.ok},
                                      {"status", int64_t{r.status}}};
            if (!r.ok) f.emplace_back("error", r.error);
            tr.emit("http_done", std::move(f));
            // Checked on the UI thread just before the handler, and after the trace, so a
            // completion whose owner is gone is still traced.
            if (owned && req.owner.expired()) return;
            if (req.onComplete) req.onComplete(r);
        });
        // A request counts as answered once its job is posted, which can be before its handler has
        // run.
        --unanswered;
    }

    void begin(std::unique_ptr<Transfer> t) {
        CURL* e = t->easy = curl_easy_init();
        if (!e) return deliver(*t, failure("cannot make a transfer"));
        const HttpRequest& r = t->request;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        // Redirects are not turned on, and curl does not follow them by default, so a 3xx status
        // comes back as the response.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // Keeps curl from using signals for timeouts, which does not suit a process with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(options.connectTimeout));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(options.totalTimeout));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.empty()) {
            // Only the given bundle is trusted, not the system's folder of certificates.
            curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
            curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
        }
        t->limit = options.maxResponseBytes;
        // Refuses a response whose announced length is too large; receive() covers those that
        // announce none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, receive);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        if (r.method == HttpRequest::Method::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // With an explicit size, zero bytes in the body do not cut it short.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
            // The whole body goes at once, without waiting for a "100 Continue".
            t->headers = curl_slist_append(nullptr, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        if (curl_multi_add_handle(multi, e) != CURLM_OK)
            return deliver(*t, failure("cannot start the transfer"));
        active.emplace(e, std::move(t));
    }

    void finish(CURL* easy, CURLcode result) {
        auto it = active.find(easy);
        if (it == active.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        // The handle must leave the multi handle before the Transfer's destructor cleans it up.
        // This also invalidates curl's message, so the result was passed in by value.
        curl_multi_remove_handle(multi, easy);
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        HttpResponse r;
        r.status = static_cast<int>(code);
        // A transfer cut off halfway can have status 200 and still not be ok.
        r.ok = result == CURLE_OK && code != 0;
        if (r.ok)
            r.body = std::move(t->received);
        else if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            r.error = "response larger than " + std::to_string(t->limit) + " bytes";
        else
            r.error = t->error[0] ? t->error : curl_easy_strerror(result);
        deliver(*t, std::move(r));
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard lk(m);
                if (stopping) break;
                // Takes the whole list at once, so begin() runs without the lock and send() is not
                // held up.
                fresh.swap(incoming);
            }
            for (auto& t : fresh) begin(std::move(t));
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
            // Sleeps until a socket is ready, a wakeup comes or a second passes. curl remembers a
            // wakeup sent before the poll, so a request added since the swap does not wait.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Answers the transfers already started; shutdown() answers those still in incoming.
        for (auto& [easy, t] : active) {
            curl_multi_remove_handle(multi, easy);
            deliver(*t, failure("aborted: the app ends"));
        }
        active.clear();
    }
};

HttpClient::HttpClient(Trace& trace, std::shared_ptr<UiQueue> ui, HttpOptions options)
    : impl_(std::make_unique<Impl>(trace, std::move(ui), std::move(options))) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    shutdown();
    curl_multi_cleanup(impl_->multi);
}

const HttpOptions& HttpClient::options() const { return impl_->options; }

void HttpClient::send(HttpRequest request) {
    Impl& m = *impl_;
    m.trace.emit(
        "http",
        {{"method", methodName(request.method)}, {"url", request.url}, {"body", request.body}});
    auto t = std::make_unique<Transfer>();
    // Raised before the first early return, since each deliver() lowers it.
    ++m.unanswered;
    t->owned = !request.owner.expired();
    t->request = std::move(request);
    if (!isHttps(t->request.url)) return m.deliver(*t, failure("not an https address"));
    {
        std::lock_guard lk(m.m);
        if (m.stopping || !m.multi) return m.deliver(*t, failure("aborted: the app ends"));
        m.incoming.push_back(std::move(t));
        // Started under the lock after the test of stopping, so shutdown() either finds the thread
        // to join or prevents its start.
        if (!m.worker.joinable()) m.worker = std::thread([&m] { m.run(); });
    }
    curl_multi_wakeup(m.multi);
}

bool HttpClient::waiting() const { return impl_->unanswered > 0; }

void HttpClient::shutdown() {
    Impl& m = *impl_;
    std::vector<std::unique_ptr<Transfer>> unsent;
    {
        std::lock_guard lk(m.m);
        // A later call, such as the destructor's after an explicit shutdown, returns at once.
        if (m.stopping) return;
        m.stopping = true;
        unsent.swap(m.incoming);
    }
    if (m.multi) curl_multi_wakeup(m.multi);
    if (m.worker.joinable()) m.worker.join();
    for (auto& t : unsent) m.deliver(*t, failure("aborted: the app ends"));
}

bool isCertificateFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    // A failed read leaves an entry in OpenSSL's error queue for this thread, which could confuse
    // a later check there.
    ERR_clear_error();
    bool found = cert != nullptr;
    X509_free(cert);
    return found;
}

}  // namespace plat
