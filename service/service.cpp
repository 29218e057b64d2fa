#include "service/service.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <chrono>
#include <iostream>
#include <regex>
#include <thread>

#include "service/form.h"
#include "service/form_paths.h"

namespace service {

namespace {

constexpr size_t kMaxBody = 64 * 1024;
// A longer body is read on, unkept, up to this size, so that the client gets to read the 400
// instead of a connection cut while it sends; beyond it the connection is cut.
constexpr size_t kMaxDrained = 4 * 1024 * 1024;
constexpr const char* kText = "text/plain; charset=utf-8";

// A route pattern matching exactly this path (routes are regular expressions).
std::string exactly(std::string_view path) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(std::string(path), special, R"(\$&)");
}

// What is wrong with the decoded fields for this path, or empty when they are exactly its own.
std::string fieldError(const FormPath& path, const std::vector<Field>& fields) {
    bool same = fields.size() == path.fields.size();
    for (size_t i = 0; same && i < fields.size(); ++i) same = fields[i].first == path.fields[i];
    if (same) return {};
    std::string expected;
    for (std::string_view name : path.fields)
        expected += (expected.empty() ? "" : ", ") + std::string(name);
    return "this path takes the fields " + expected + ", in that order";
}

// Reads the body into out; false when it is longer than kMaxBody.
bool readBody(const httplib::ContentReader& read, std::string& out) {
    size_t length = 0;
    read([&](const char* data, size_t n) {
        length += n;
        if (length <= kMaxBody) out.append(data, n);
        return length <= kMaxDrained;
    });
    return length <= kMaxBody;
}

void reject(httplib::Response& res, const std::string& why) {
    res.status = 400;
    res.set_header("Connection", "close");
    res.set_content(why + "\n", kText);
}

}  // namespace

Service::Service(const Options& options, const ServiceFiles& files, const std::string& package,
                 Store& store)
    : options_(options),
      store_(store),
      server_(std::make_unique<httplib::SSLServer>(files.certFile.c_str(), files.keyFile.c_str())) {
    server_->set_keep_alive_timeout(1);
    // A response goes out in several writes (headers, then body); without this the later ones
    // wait for the client's delayed acknowledgement, some 40 ms on every request.
    server_->set_tcp_nodelay(true);
    server_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::cerr << req.method << ' ' << req.path << ' ' << res.status << std::endl;
    });
    applyFaults();
    routeForms();
    routeSwitchAndPages(package, files.pagesDir);
}

Service::~Service() = default;

void Service::routeForms() {
    for (const FormPath& path : formPaths()) {
        server_->Post(
            exactly(path.path),
            [this, &path](const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& read) { submit(path, req, res, read); });
    }
}

void Service::submit(const FormPath& path, const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& read) {
    if (req.is_multipart_form_data()) return reject(res, "the body must be form-encoded");
    std::string body;
    if (!readBody(read, body)) return reject(res, "the body is longer than 64 KiB");
    auto fields = decodeForm(body);
    if (!fields) return reject(res, "the body is not a well-formed form in UTF-8");
    if (std::string why = fieldError(path, *fields); !why.empty()) return reject(res, why);
    std::vector<std::string> values;
    for (auto& field : *fields) values.push_back(std::move(field.second));
    if (!store_.record(path, values)) {
        res.status = 500;
        res.set_content("the submission could not be stored\n", kText);
        return;
    }
    res.set_content("ok\n", kText);
}

void Service::routeSwitchAndPages(const std::string& package, const std::string& pagesDir) {
    server_->Get(exactly("/" + package + "/pvset.txt"),
                 [this](const httplib::Request&, httplib::Response& res) {
                     res.set_content(options_.pvset, kText);
                 });
    server_->set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
    server_->set_file_extension_and_mimetype_mapping("css", "text/css; charset=utf-8");
    server_->set_mount_point("/html", pagesDir + "/html");
}

void Service::applyFaults() {
    if (options_.faults.empty()) return;
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        auto it = options_.faults.find(req.path);
        if (it == options_.faults.end()) return httplib::Server::HandlerResponse::Unhandled;
        const Fault& fault = it->second;
        switch (fault.kind) {
            case Fault::Kind::Status:
                res.status = fault.value;
                res.set_header("Connection", "close");
                res.set_content("fault switched on for this path\n", kText);
                break;
            case Fault::Kind::Delay:
                pause(fault.value);
                return httplib::Server::HandlerResponse::Unhandled;
            case Fault::Kind::Drop:
                // Both directions end at once; the client gets no answer at all.
                shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
                break;
        }
        return httplib::Server::HandlerResponse::Handled;
    });
}

void Service::pause(int ms) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

int Service::bind(std::string& error) {
    if (!server_->is_valid()) {
        error = "cannot load the server certificate and key";
        return -1;
    }
    int port = options_.port == 0
                   ? server_->bind_to_any_port("127.0.0.1")
                   : (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
    if (port < 0) error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
    return port;
}

bool Service::run() { return server_->listen_after_bind(); }

void Service::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A stop that comes between bind() and run() waits for the server to start listening,
    // which it does at once, so that the stop is not lost.
    for (int i = 0; i < 200 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server_->stop();
}

}  // namespace service
