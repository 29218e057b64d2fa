#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

namespace service_test {

// A real plimo-service process on a free port of 127.0.0.1, with its own data folder unless
// the arguments give one. The destructor stops it with SIGTERM.
class ServiceProcess {
  public:
    explicit ServiceProcess(std::vector<std::string> args = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const { return port_; }
    const std::string& readyLine() const { return readyLine_; }
    const std::string& dataDir() const { return dataDir_; }

    // An HTTPS client that trusts only the build's local certificate authority.
    std::unique_ptr<httplib::SSLClient> client() const;
    httplib::Result post(const std::string& path, const std::string& body) const;

    // Sends the signal and waits; the exit status, or -1 when the process did not exit normally.
    int stop(int signal);

  private:
    pid_t pid_ = -1;
    int port_ = -1;
    std::string readyLine_;
    std::string dataDir_;
};

// Runs plimo-service to its end; its standard output and exit status.
struct Finished {
    std::string out;
    int status = -1;
};
Finished runService(const std::vector<std::string>& args);

// A fresh empty folder under the test's temporary folder.
std::string freshDir(const std::string& name);

}  // namespace service_test
