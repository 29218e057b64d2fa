// plimo-service: the local development service. Serves, over HTTPS on 127.0.0.1, the form
// paths of the web service (each submission stored in SQLite), the guardian switch file and the
// web pages of the static-content host, so that the app can run end to end on one machine.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "service/options.h"
#include "service/service.h"
#include "service/store.h"

namespace {

// One line per value, C-quoted so that line breaks and quotes stay visible.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + '"';
}

int listSubmissions(service::Store& store) {
    for (const service::Submission& s : store.list()) {
        std::cout << s.received << ' ' << s.path;
        for (const auto& [name, value] : s.fields) std::cout << ' ' << name << '=' << quoted(value);
        std::cout << '\n';
    }
    return 0;
}

int serve(const service::Options& options, service::Store& store) {
    // SIGINT and SIGTERM go to one waiting thread that stops the service; a client that hangs up
    // must not end the process.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    service::ServiceFiles files{PLIMO_SERVICE_CERT_DIR "/server.pem",
                                PLIMO_SERVICE_CERT_DIR "/server.key", PLIMO_SERVICE_PAGES_DIR};
    service::Service svc(options, files, PLIMO_PACKAGE_NAME, store);
    std::string error;
    int port = svc.bind(error);
    if (port < 0) {
        std::cerr << "plimo-service: " << error << '\n';
        return 1;
    }
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        svc.stop();
    });
    std::cout << "listening on https://127.0.0.1:" << port << std::endl;
    bool served = svc.run();
    if (!served) pthread_kill(stopper.native_handle(), SIGTERM);  // serving failed: end the stopper
    stopper.join();
    return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    service::Options options;
    std::string error;
    if (!service::parseOptions(argc, argv, options, error)) {
        std::cerr << "plimo-service: " << error << '\n' << service::kUsage << '\n';
        return 2;
    }
    if (options.printCa) {
        std::cout << PLIMO_SERVICE_CERT_DIR "/ca.pem\n";
        return 0;
    }
    auto store = service::Store::open(options.dataDir, error);
    if (!store) {
        std::cerr << "plimo-service: " << error << '\n';
        return 1;
    }
    return options.list ? listSubmissions(*store) : serve(options, *store);
}
