/*
 * Turns script lines into input and control calls on the engine. runScript reads the file and
 * hands each line to runScriptLine, which parses one command and calls the matching Driver method;
 * a bad line is reported on the error stream and the script goes on. Frames run inside wait, tap,
 * back and type, while press, move and release deliver their touch and leave the frames to a later
 * command. A script can thus hold a touch down, wait, move it and let go.
 */
#include "platform/harness/driver.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/input/event_dispatcher.h"
#include "platform/render/renderer.h"
#include "platform/storage/settings.h"

namespace plat {

// With a winSize of 480 x 800, 50 and 25 give 240 and 200. Nothing is clamped here, so -10 gives x
// = -48, a point left of the window.
Vec2 Driver::toWindow(float xPct, float yPct) const {
    Size s = e_.director().winSize();
    return {s.width * xPct / 100, s.height * yPct / 100};
}

void Driver::wait(double seconds) { e_.runFor(seconds); }

// The press and the release get a frame each, so the app has run a whole frame with the finger
// down before it lifts.
void Driver::tap(float x, float y) {
    press(x, y);
    e_.frame();
    release(x, y);
    e_.frame();
}

void Driver::press(float x, float y) { e_.touch(TouchPhase::Began, toWindow(x, y)); }
void Driver::move(float x, float y) { e_.touch(TouchPhase::Moved, toWindow(x, y)); }
void Driver::release(float x, float y) { e_.touch(TouchPhase::Ended, toWindow(x, y)); }

void Driver::back() {
    e_.events().keyPressed(keys::kBack);
    e_.events().keyReleased(keys::kBack);
    e_.frame();
}

void Driver::type(const std::string& text) {
    e_.events().text(text);
    e_.frame();
}

// Headless frames may go by undrawn, so the picture is drawn now; without this the renderer would
// save an older one.
bool Driver::shot(const std::string& pngPath) {
    e_.drawFrame();
    return e_.renderer().savePng(pngPath);
}

SDL_Surface* Driver::frame() {
    e_.drawFrame();
    return e_.renderer().readFrame();
}

bool Driver::writeSettings(const std::string& jsonPath) {
    std::ofstream out(jsonPath, std::ios::trunc);
    out << e_.settings().toJson() << '\n';
    return static_cast<bool>(out);
}

bool Driver::set(const std::string& key, const std::string& type, const std::string& value) {
    Settings& s = e_.settings();
    if (type == "bool") {
        if (value != "true" && value != "false" && value != "1" && value != "0") return false;
        s.setBool(key, value == "true" || value == "1");
    } else if (type == "int") {
        try {
            size_t used = 0;
            long v = std::stol(value, &used);
            // stol stops at the first character it cannot use: for "12abc" it reads 2 of 5
            // characters, and the value is refused. The range check catches 3000000000, which fits
            // a 64-bit long but not an int32_t. Text without digits makes stol throw, which also
            // ends in false.
            if (used != value.size() || v < INT32_MIN || v > INT32_MAX) return false;
            s.setInt(key, static_cast<int32_t>(v));
        } catch (...) {
            return false;
        }
    } else if (type == "string") {
        s.setString(key, value);
    } else {
        return false;
    }
    return true;
}

void Driver::seed(unsigned n) { std::srand(n); }

void Driver::quit() { e_.director().end(); }

namespace {

// Points from -100 % to 200 % of the window: off-window touches stay possible, absurd ones are
// refused.
bool twoPercents(std::istringstream& in, float& x, float& y) {
    if (!(in >> x >> y)) return false;
    std::string rest;
    auto sane = [](float p) { return p >= -100.f && p <= 200.f; };
    return !(in >> rest) && sane(x) && sane(y);
}

// Waits of up to a day of virtual time.
constexpr double kLongestWait = 24 * 3600;

// Drops just the one space that separates the command from its text, so further spaces count:
// "type  hi" with two spaces types " hi". Gives "" when nothing follows.
std::string restOfLine(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return rest;
}

}  // namespace

bool runScriptLine(const std::string& raw, int lineNo, Driver& d, std::ostream& err) {
    std::string line = raw;
    // A script with Windows line ends leaves a '\r' here, which would otherwise become part of a
    // file name or a string value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return true;
    std::istringstream in(line.substr(first));
    std::string cmd;
    in >> cmd;
    // Returns true so that "return bad(...)" both reports the line and lets the script go on.
    auto bad = [&](const std::string& why) {
        err << "script line " << lineNo << ": " << why << ": " << line << '\n';
        return true;
    };
    float x = 0, y = 0;
    if (cmd == "wait") {
        double s = 0;
        if (!(in >> s) || !(s >= 0 && s <= kLongestWait))
            return bad("wait takes 0 to 86400 seconds");
        d.wait(s);
    } else if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") {
        if (!twoPercents(in, x, y)) return bad(cmd + " takes X Y in percent, from -100 to 200");
        if (cmd == "tap")
            d.tap(x, y);
        else if (cmd == "press")
            d.press(x, y);
        else if (cmd == "move")
            d.move(x, y);
        else
            d.release(x, y);
    } else if (cmd == "back") {
        d.back();
    } else if (cmd == "type") {
        d.type(restOfLine(in));
    } else if (cmd == "shot" || cmd == "settings") {
        std::string file = restOfLine(in);
        if (file.empty()) return bad(cmd + " takes a file name");
        bool ok = cmd == "shot" ? d.shot(file) : d.writeSettings(file);
        if (!ok) err << "script line " << lineNo << ": cannot write " << file << '\n';
    } else if (cmd == "set") {
        std::string key, type;
        if (!(in >> key >> type)) return bad("set takes KEY TYPE VALUE");
        if (!d.set(key, type, restOfLine(in)))
            return bad("set: TYPE is bool, int or string with a matching value");
    } else if (cmd == "seed") {
        // Read as a signed number, so that -1 is refused; read straight into an unsigned it would
        // wrap to 4294967295.
        long n = -1;
        std::string rest;
        if (!(in >> n) || (in >> rest) || n < 0 || n > UINT32_MAX)
            return bad("seed takes a whole number from 0 to 4294967295");
        d.seed(static_cast<unsigned>(n));
    } else if (cmd == "quit") {
        d.quit();
        return false;
    } else {
        return bad("unknown command");
    }
    return true;
}

bool runScript(const std::string& path, Driver& d, std::ostream& err) {
    std::ifstream in(path);
    if (!in) {
        err << "cannot read script " << path << '\n';
        return true;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!runScriptLine(line, n, d, err)) return false;
        // The command may have ended the app without a quit line, say by tapping an exit button;
        // the remaining lines are then left unread.
        if (Engine::current().director().hasEnded()) return false;
    }
    return true;
}

}  // namespace plat
