#pragma once

#include <iosfwd>
#include <string>

#include "platform/core/geometry.h"

struct SDL_Surface;

namespace plat {

class Engine;

// Drives the app as a person would: time, touches at window percentages (from the bottom-left),
// the back key, typing and screenshots. Used by QA scripts and scene tests.
class Driver {
  public:
    explicit Driver(Engine& e) : e_(e) {}
    void wait(double seconds);
    void tap(float xPct, float yPct);
    void press(float xPct, float yPct);
    void move(float xPct, float yPct);
    void release(float xPct, float yPct);
    void back();
    void type(const std::string& text);
    bool shot(const std::string& pngPath);
    // A screenshot's pixels without the file: a new RGB surface (the caller frees it), or nullptr.
    SDL_Surface* frame();
    bool writeSettings(const std::string& jsonPath);
    // Seeds the standard pseudo-random generator, so that what the app draws next repeats from
    // run to run.
    void seed(unsigned n);
    // TYPE is bool, int or string; false when the type or value is not understood.
    bool set(const std::string& key, const std::string& type, const std::string& value);
    void quit();
    Vec2 toWindow(float xPct, float yPct) const;

  private:
    Engine& e_;
};

// Runs a QA script, one command a line. A malformed line is reported on `err` with its line
// number and the run goes on. Returns false after `quit` or when the app ended.
bool runScript(const std::string& path, Driver& d, std::ostream& err);
bool runScriptLine(const std::string& line, int lineNo, Driver& d, std::ostream& err);

}  // namespace plat
