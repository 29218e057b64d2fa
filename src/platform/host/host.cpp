#include "platform/host/host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/harness/trace.h"

extern char** environ;

namespace plat {

Host::Host(Trace& trace, bool launchBrowser) : trace_(trace), launch_(launchBrowser) {}

bool Host::openUrl(const std::string& url) {
    trace_.emit("url", {{"url", url}});
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!launch_ || !web) return web;
    // The address is one argument of xdg-open, never a shell command line.
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands over to the browser and exits; reap it off the UI thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace plat
