/*
 * Turns the command line into Options in one pass from left to right. Each value is checked as it
 * is met, and the first bad one stops the parse with a message, leaving earlier options already
 * applied. Single settings keep the last value given, while faults gather in a map by path.
 */
#include "service/options.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace service {

const char* const kUsage =
    "usage: plimo-service [--port N] [--data-dir DIR] [--pvset 0|1|2 | --pvset-file FILE]\n"
    "                     [--fault PATH=status:CODE|delay:MS|drop]... [--list] [--print-ca]";

namespace {

// The whole text must be a number: "80x" fails because the parse stops before its end. A number
// out of range may already be in out when this returns false, so callers must give up then.
bool parseInt(const std::string& s, int low, int high, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= low && out <= high;
}

// Takes the path up to the first "=", so "/a=status:503" makes /a answer 503. Delays go up to 3600
// * 1000 ms, one hour. A second fault for the same path replaces the first.
bool parseFault(const std::string& spec, std::map<std::string, Fault>& faults) {
    size_t eq = spec.find('=');
    if (eq == std::string::npos || eq == 0 || spec[0] != '/') return false;
    std::string what = spec.substr(eq + 1);
    Fault fault;
    if (what == "drop") {
        fault.kind = Fault::Kind::Drop;
    } else if (what.starts_with("status:")) {
        fault.kind = Fault::Kind::Status;
        if (!parseInt(what.substr(7), 100, 599, fault.value)) return false;
    } else if (what.starts_with("delay:")) {
        fault.kind = Fault::Kind::Delay;
        if (!parseInt(what.substr(6), 0, 3600 * 1000, fault.value)) return false;
    } else {
        return false;
    }
    faults[spec.substr(0, eq)] = fault;
    return true;
}

// An unset or empty XDG_DATA_HOME falls back to the home folder, and without HOME to the current
// one.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.local/share";
    return base + "/plimo-service";
}

}  // namespace

// The default folder is set first so that --data-dir can replace it.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    o.dataDir = defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        auto fail = [&](std::string why) {
            error = std::move(why);
            return false;
        };
        auto value = [&] {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        if (a == "--port") {
            if (!value() || !parseInt(v, 0, 65535, o.port)) return fail("--port takes 0 to 65535");
        } else if (a == "--data-dir") {
            if (!value() || v.empty()) return fail("--data-dir takes a folder");
            o.dataDir = v;
        } else if (a == "--pvset") {
            if (!value() || (v != "0" && v != "1" && v != "2"))
                return fail("--pvset takes 0, 1 or 2");
            o.pvset = v;
        } else if (a == "--pvset-file") {
            std::ifstream in(value() ? v : "", std::ios::binary);
            if (!in) return fail("--pvset-file takes a readable file");
            std::ostringstream body;
            body << in.rdbuf();
            // Read once, in binary, so the bytes are kept as they are and later edits to the file
            // go unseen. It fills the same field as --pvset.
            o.pvset = body.str();
        } else if (a == "--fault") {
            if (!value() || !parseFault(v, o.faults))
                return fail("--fault takes PATH=status:CODE, PATH=delay:MS or PATH=drop");
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--print-ca") {
            o.printCa = true;
        } else {
            return fail("unknown option " + a);
        }
    }
    return true;
}

}  // namespace service
