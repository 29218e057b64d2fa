#pragma once

#include <map>
#include <string>

namespace service {

// A fault switched on for one path, for tests of how a client copes: answer with an error
// status, answer only after a delay, or drop the connection without an answer.
struct Fault {
    enum class Kind { Status, Delay, Drop };
    Kind kind = Kind::Status;
    int value = 0;  // the status, or the delay in milliseconds
};

struct Options {
    int port = 0;  // 0: a free port
    std::string dataDir;
    std::string pvset = "0";  // the body of the guardian switch file
    std::map<std::string, Fault> faults;
    bool list = false;
    bool printCa = false;
};

// Parses the command line; on a fault in it, returns false with a message in error.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

extern const char* const kUsage;

}  // namespace service
