/*
 * Runs an HTTPS server on its own thread and answers GET and POST on any path through one
 * replaceable handler. A request is recorded, waits while the server is held, then goes to the
 * handler in force. One mutex guards the handler, the records and the hold state, which the test
 * thread and the server's threads share.
 */
#include "support/https_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace plimo::test {

namespace {
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "test HTTPS server: %s\n", why.c_str());
    std::abort();
}
}  // namespace

HttpsServer::HttpsServer(const std::string& address, const std::string& cert,
                         const std::string& key)
    : address_(address), server_(cert.c_str(), key.c_str()) {
    respond(200, "ok");
    if (!server_.is_valid()) fail("cannot load the certificate " + cert);
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        this->serve(req, res);
    };
    server_.set_tcp_nodelay(true);
    server_.Get(".*", serve);
    server_.Post(".*", serve);
    port_ = server_.bind_to_any_port(address_);
    if (port_ <= 0) fail("cannot listen on " + address_);
    // The socket already listens: connections wait in its backlog until the loop accepts them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

HttpsServer::~HttpsServer() {
    // Held requests go first: stop() does not wake them, and join() would wait for them without
    // end.
    release();
    server_.stop();
    thread_.join();
}

std::string HttpsServer::url(const std::string& path) const {
    return "https://" + hostPort() + path;
}

std::string HttpsServer::hostPort() const { return address_ + ":" + std::to_string(port_); }

void HttpsServer::respond(int status, std::string body) {
    setHandler([status, body = std::move(body)](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "text/plain");
    });
}

void HttpsServer::setHandler(Handler h) {
    std::lock_guard lk(m_);
    handler_ = std::move(h);
}

void HttpsServer::hold() {
    std::lock_guard lk(m_);
    hold_ = true;
}

void HttpsServer::release() {
    std::lock_guard lk(m_);
    hold_ = false;
    cv_.notify_all();
}

bool HttpsServer::holding() const {
    std::lock_guard lk(m_);
    return waiting_ > 0;
}

std::vector<ReceivedRequest> HttpsServer::received() const {
    std::lock_guard lk(m_);
    return received_;
}

void HttpsServer::serve(const httplib::Request& req, httplib::Response& res) {
    Handler h;
    {
        // The wait gives up the mutex, so further requests are recorded while others are held. The
        // block ends before the handler runs, so a handler may itself call received() or
        // respond().
        std::unique_lock lk(m_);
        ReceivedRequest r{req.method, req.path, req.body, req.get_header_value("Content-Type"), {}};
        httplib::detail::parse_query_text(req.body, r.params);
        received_.push_back(std::move(r));
        ++waiting_;
        cv_.wait(lk, [&] { return !hold_; });
        --waiting_;
        // Copied after the wait, so an answer set during a hold also serves the requests already
        // held.
        h = handler_;
    }
    h(req, res);
}

int unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port 0, left by the zeroed struct, lets the kernel choose a free port, which getsockname()
    // then reads back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace plimo::test
