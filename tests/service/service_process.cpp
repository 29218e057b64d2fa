/*
 * Runs the plimo-service program as a child process and talks to it as a real client would. The
 * constructor starts it on a port the system picks and waits for the ready line on its standard
 * output, from which it takes the port that client() and post() use. stop() signals the process
 * and collects its exit status, and the destructor does so if the test has not. runService() is
 * for calls that end by themselves.
 */
#include "service/service_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace service_test {

namespace {

// Starts plimo-service with args; its standard output comes through the returned descriptor.
pid_t spawn(const std::vector<std::string>& args, int& out) {
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of this and later children; a stray copy
    // of the write end would keep the reader from seeing the end. The copy dup2 makes on standard
    // output does not have the flag and survives execv.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(PLIMO_SERVICE_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent held a write end, reading would never reach the end.
    close(fds[1]);
    out = fds[0];
    return pid;
}

// Reads up to the first line break, or to the end, waiting at most timeoutMs for each read.
std::string readLine(int fd, int timeoutMs) {
    // Read byte by byte and returned without the line break. A timeout, an error or the end
    // returns what has come so far.
    std::string line;
    char c;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, timeoutMs) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// Blocks until the process ends; death by a signal counts as -1.
int exitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

// Call it only inside a running test, whose name goes into the path. The process id keeps test
// runs side by side apart, while the same name used twice in one test empties the folder again.
std::string freshDir(const std::string& name) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "plimo_service_tests" /
                                (std::string(info->test_suite_name()) + "." + info->name() + "." +
                                 std::to_string(getpid())) /
                                name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

ServiceProcess::ServiceProcess(std::vector<std::string> args) {
    signal(SIGPIPE, SIG_IGN);  // a client writing to a closed connection gets an error instead
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) {
        dataDir_ = freshDir("data");
        args.insert(args.end(), {"--data-dir", dataDir_});
    } else {
        // The option must be followed by its value.
        dataDir_ = *(std::find(args.begin(), args.end(), "--data-dir") + 1);
    }
    args.insert(args.begin(), {"--port", "0"});
    int out = -1;
    pid_ = spawn(args, out);
    readyLine_ = readLine(out, 10000);
    close(out);
    std::smatch m;
    static const std::regex ready(R"(listening on https://127\.0\.0\.1:(\d+))");
    if (std::regex_match(readyLine_, m, ready)) port_ = std::stoi(m[1]);
    // A failed start leaves port_ at -1 and the object alive, with the test marked as failed.
    EXPECT_GT(port_, 0) << "ready line: " << readyLine_;
}

ServiceProcess::~ServiceProcess() {
    // False after stop() or a failed start.
    if (pid_ > 0) {
        EXPECT_EQ(stop(SIGTERM), 0) << "the service should end cleanly on SIGTERM";
    }
}

// Valid once, while the process runs: the destructor takes the -1 left behind as already stopped,
// but kill() would take it as every process it may signal.
int ServiceProcess::stop(int signal) {
    kill(pid_, signal);
    int status = exitStatus(pid_);
    pid_ = -1;
    return status;
}

std::unique_ptr<httplib::SSLClient> ServiceProcess::client() const {
    auto cli = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    cli->set_ca_cert_path(PLIMO_SERVICE_CA);
    cli->enable_server_certificate_verification(true);
    cli->set_read_timeout(10, 0);
    return cli;
}

httplib::Result ServiceProcess::post(const std::string& path, const std::string& body) const {
    return client()->Post(path.c_str(), body, "application/x-www-form-urlencoded");
}

// Output is read to its end before waiting; a child blocked on a full pipe would otherwise never
// exit.
Finished runService(const std::vector<std::string>& args) {
    int out = -1;
    pid_t pid = spawn(args, out);
    Finished f;
    char buf[4096];
    ssize_t n;
    while ((n = read(out, buf, sizeof buf)) > 0) f.out.append(buf, n);
    close(out);
    f.status = exitStatus(pid);
    return f;
}

}  // namespace service_test
