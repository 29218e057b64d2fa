#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameUtil.h"
#include "app/build_settings.h"
#include "app/shell_support.h"
#include "platform/net/outbox.h"
#include "platform/storage/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/edit_box.h"
#include "service/service_process.h"
#include "support/app_fixtures.h"
#include "support/https_server.h"
#include "support/scene_harness.h"

namespace plimo::test {

// One submission as the service stored it: its path and its fields in arrival order.
struct Arrived {
    std::string path;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string field(const std::string& name) const {
        for (const auto& [n, v] : fields)
            if (n == name) return v;
        return "<absent>";
    }
};

// Reads the C-quoted value that starts at `in`'s opening quote.
inline std::string unquote(std::istream& in) {
    std::string v;
    in.get();  // the opening quote
    for (char c; in.get(c) && c != '"';) {
        if (c != '\\') {
            v += c;
            continue;
        }
        in.get(c);
        if (c == 'n')
            v += '\n';
        else if (c == 'r')
            v += '\r';
        else if (c == 't')
            v += '\t';
        else if (c == 'x') {
            char hex[3] = {};
            in.read(hex, 2);
            v += static_cast<char>(std::stoi(hex, nullptr, 16));
        } else
            v += c;
    }
    return v;
}

// What the service in `dataDir` has stored, oldest first, as `plimo-service --list` tells it.
inline std::vector<Arrived> arrivedAt(const std::string& dataDir) {
    auto listed = service_test::runService({"--list", "--data-dir", dataDir});
    std::vector<Arrived> out;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string received;
        Arrived a;
        in >> received >> a.path;
        for (std::string name; in >> std::ws && std::getline(in, name, '=');)
            a.fields.emplace_back(name, unquote(in));
        out.push_back(std::move(a));
    }
    return out;
}

// Harness options whose HTTPS trusts the local service's certificate authority.
inline HarnessOptions serviceOptions(const std::string& dataDir = "", double totalTimeout = 10) {
    HarnessOptions o;
    o.dataDir = dataDir;
    o.http = {PLIMO_SERVICE_CA, 5, totalTimeout};
    return o;
}

// Scene tests of the My centre against a real plimo-service as the web service host.
class MyCentreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetShellState();
        pointAt(service.port());
        h = std::make_unique<SceneHarness>(serviceOptions(data.path(), totalTimeout));
        loadTexts(*h);
    }
    void TearDown() override {
        h.reset();
        build_settings::overrideServiceHost(PLIMO_SERVICE_HOST);
        resetShellState();
    }
    static void pointAt(int port) {
        build_settings::overrideServiceHost("127.0.0.1:" + std::to_string(port));
    }
    // A new engine on the same data folder, as at the next start of the app.
    void restart() {
        h.reset();
        h = std::make_unique<SceneHarness>(serviceOptions(data.path(), totalTimeout));
        loadTexts(*h);
    }

    // Runs `scene` as the first scene.
    template <class T>
    T* open() {
        h->run(T::createScene());
        return h->running<T>();
    }
    // Taps a box, then types into it.
    void typeInto(plat::EditBox* box, const std::string& text) {
        auto [x, y] = h->percentOf(*box);
        h->tap(x, y);
        h->type(text);
    }
    void tapNode(const plat::Node* n) {
        auto [x, y] = h->percentOf(*n);
        h->tap(x, y);
    }
    // Runs frames until the outbox is empty (every request delivered or refused).
    bool delivered(double realLimit = 20) {
        return h->framesUntil([&] { return h->engine().outbox().pending() == 0; }, realLimit);
    }
    std::vector<Arrived> arrived() { return arrivedAt(service.dataDir()); }
    int clicks() { return countTrace(*h, "effect", "file", "ef_btn.mp3"); }
    std::string setting(const std::string& key) { return h->settings().getString(key, ""); }

    double totalTimeout = 10;  // of a request, in real seconds
    TempDir data;
    service_test::ServiceProcess service;
    std::unique_ptr<SceneHarness> h;
};

}  // namespace plimo::test
