#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace plat {

using TraceValue = std::variant<bool, int64_t, double, std::string>;
using TraceField = std::pair<std::string, TraceValue>;

struct TraceEvent {
    double t = 0;
    std::string ev;
    std::vector<TraceField> fields;
    // Field as text ("" when absent): strings as they are, numbers and bools in JSON form.
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const;
    std::string json() const;
};

// Every outward effect (scene starts, sounds, voice tracks, opened addresses, Java calls, HTTP
// requests, exit) as one JSON object a line in a file, and kept in memory for tests.
class Trace {
  public:
    explicit Trace(std::function<double()> clock);
    bool open(const std::string& path);
    void emit(std::string ev, std::vector<TraceField> fields = {});
    std::vector<TraceEvent> events() const;
    std::vector<TraceEvent> events(const std::string& ev) const;
    void clear();

  private:
    std::function<double()> clock_;
    mutable std::mutex m_;
    std::vector<TraceEvent> events_;
    std::ofstream file_;
};

std::string jsonEscape(const std::string& s);
// A JSON string literal: escaped and in double quotes.
std::string jsonQuote(const std::string& s);

}  // namespace plat
