/*
 * Records events in memory and, once open has succeeded, as JSON lines in a file. emit stamps an
 * event with the clock, writes it and adds it to the list, from which both forms of events return
 * copies. One mutex guards the list and the file, so threads may emit while another reads.
 */
#include "platform/harness/trace.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace plat {

std::string jsonEscape(const std::string& s) {
    std::string o;
    o.reserve(s.size() + 2);
    // Unsigned, because a UTF-8 byte such as 0xC3 would be negative in a signed char and pass the
    // c < 0x20 test; such bytes are copied unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                o += "\\\"";
                break;
            case '\\':
                o += "\\\\";
                break;
            case '\n':
                o += "\\n";
                break;
            case '\r':
                o += "\\r";
                break;
            case '\t':
                o += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    o += buf;
                } else {
                    o += static_cast<char>(c);
                }
        }
    }
    return o;
}

std::string jsonQuote(const std::string& s) {
    std::string o(1, '"');
    o += jsonEscape(s);
    o += '"';
    return o;
}

namespace {
std::string number(double v) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(v)) return "null";
    char buf[32];
    // Six significant digits: 1234.5678 is written as 1234.57.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string toJson(const TraceValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return number(*d);
    return jsonQuote(std::get<std::string>(v));
}
}  // namespace

std::string TraceEvent::get(const std::string& key) const {
    // The first field with the key wins. An absent field and an empty string both give "", and has
    // tells them apart.
    for (auto& [k, v] : fields)
        if (k == key)
            return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : toJson(v);
    return "";
}

bool TraceEvent::has(const std::string& key) const {
    for (auto& f : fields)
        if (f.first == key) return true;
    return false;
}

std::string TraceEvent::json() const {
    std::string o = "{\"t\":" + number(t) + ",\"ev\":\"" + jsonEscape(ev) + "\"";
    for (auto& [k, v] : fields) o += ",\"" + jsonEscape(k) + "\":" + toJson(v);
    return o + "}";
}

Trace::Trace(std::function<double()> clock) : clock_(std::move(clock)) {}

bool Trace::open(const std::string& path) {
    std::lock_guard lk(m_);
    file_.open(path, std::ios::out | std::ios::trunc);
    return file_.good();
}

void Trace::emit(std::string ev, std::vector<TraceField> fields) {
    // The clock is called outside the lock, so it must itself stand calls from several threads,
    // and two threads' events can be stored slightly out of time order.
    TraceEvent e{clock_ ? clock_() : 0.0, std::move(ev), std::move(fields)};
    std::lock_guard lk(m_);
    // Must come before the move below, which empties e. The flush hands each line to the system at
    // once, so it outlives a crash of the process.
    if (file_.is_open()) file_ << e.json() << '\n' << std::flush;
    events_.push_back(std::move(e));
}

std::vector<TraceEvent> Trace::events() const {
    std::lock_guard lk(m_);
    return events_;
}

std::vector<TraceEvent> Trace::events(const std::string& ev) const {
    std::lock_guard lk(m_);
    std::vector<TraceEvent> out;
    for (auto& e : events_)
        if (e.ev == ev) out.push_back(e);
    return out;
}

void Trace::clear() {
    std::lock_guard lk(m_);
    events_.clear();
}

}  // namespace plat
