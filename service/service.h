#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "service/options.h"
#include "service/store.h"

namespace httplib {
class ContentReader;
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace service {

// Files the service serves from: its certificate and key, and the folder holding "html/".
struct ServiceFiles {
    std::string certFile;
    std::string keyFile;
    std::string pagesDir;
};

// The local development service over HTTPS on 127.0.0.1: the form paths of the web service,
// the guardian switch file of the package and the web pages of the static-content host.
class Service {
  public:
    Service(const Options& options, const ServiceFiles& files, const std::string& package,
            Store& store);
    ~Service();

    // Binds 127.0.0.1 at the options' port (0: a free one); returns the port, or -1 with error.
    int bind(std::string& error);
    // Serves until stop(); false when serving failed.
    bool run();
    // Ends run() and cuts every fault delay short. Callable from any thread.
    void stop();

  private:
    void routeForms();
    // Checks and stores one submission to path.
    void submit(const FormPath& path, const httplib::Request& req, httplib::Response& res,
                const httplib::ContentReader& read);
    void routeSwitchAndPages(const std::string& package, const std::string& pagesDir);
    void applyFaults();
    // Waits ms milliseconds, or less when the service stops.
    void pause(int ms);

    const Options& options_;
    Store& store_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace service
