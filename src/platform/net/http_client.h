#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace plat {

class Trace;
class UiQueue;

struct HttpResponse {
    bool ok = false;    // a response arrived and the transfer succeeded (any HTTP status)
    int status = 0;     // the HTTP status code; 0 when no response arrived
    std::string body;   // the response data as text; empty when not ok
    std::string error;  // why it failed; empty when ok
};

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;   // https only
    std::string body;  // bytes sent with a POST
    std::function<void(const HttpResponse&)> onComplete;
    // When set, the completion handler runs only while this object (e.g. the scene's layer)
    // still exists.
    std::weak_ptr<void> owner;
};

struct HttpOptions {
    std::string caFile;  // trusted certificates in PEM; "" = the system's
    double connectTimeout = 10;
    double totalTimeout = 30;
    size_t maxResponseBytes = 1 << 20;  // a larger response fails instead of being held whole
};

// The shared HTTP client. send() returns at once; the transfer runs on the client's worker
// thread with certificates and host names verified, and its completion is posted to the UI queue
// exactly once. Every request and every completion that runs is traced.
class HttpClient {
  public:
    HttpClient(Trace& trace, std::shared_ptr<UiQueue> ui, HttpOptions options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Called on the UI thread. A URL that is not https completes with ok false, sending nothing.
    void send(HttpRequest request);
    // Whether some request sent has not been answered yet.
    bool waiting() const;
    // Aborts the transfers in flight (they complete with ok false) and stops the worker.
    void shutdown();
    const HttpOptions& options() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True when the file holds at least one PEM certificate (a usable trust bundle).
bool isCertificateFile(const std::string& path);

}  // namespace plat
