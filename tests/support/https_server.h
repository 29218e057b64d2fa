#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plimo::test {

struct ReceivedRequest {
    std::string method, path, body, contentType;
    httplib::Params params;  // the form fields of a form-encoded body, decoded
};

// A local HTTPS server for one test, on a free port of `address` (127.0.0.1 unless told), with
// the build's test certificate (trusted through PLIMO_TEST_CA) unless told otherwise. It records
// every request it answers.
class HttpsServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit HttpsServer(const std::string& address = "127.0.0.1",
                         const std::string& cert = PLIMO_TEST_SERVER_CERT,
                         const std::string& key = PLIMO_TEST_SERVER_KEY);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // "https://ADDRESS:PORT" followed by `path`.
    std::string url(const std::string& path) const;
    std::string hostPort() const;

    // The answer to every request (default: 200 "ok").
    void respond(int status, std::string body);
    void setHandler(Handler h);
    // From now on requests wait, after they are recorded, until release().
    void hold();
    void release();
    // Whether a request is waiting in hold() right now.
    bool holding() const;

    std::vector<ReceivedRequest> received() const;

  private:
    void serve(const httplib::Request& req, httplib::Response& res);
    std::string address_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    Handler handler_;
    std::vector<ReceivedRequest> received_;
    bool hold_ = false;
    int waiting_ = 0;
};

// A port of 127.0.0.1 on which nothing listens (until a server is started on it).
int unusedPort();

}  // namespace plimo::test
