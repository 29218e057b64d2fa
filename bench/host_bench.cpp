// Host services: an HTTPS round trip through the engine's client against the curl command-line
// tool posting the same body to the same local server, and the Java bridge: the JVM's start at
// first use and the cost of one call.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/host_activity.h"
#include "platform/core/ui_queue.h"
#include "platform/engine.h"
#include "platform/harness/trace.h"
#include "platform/host/java_bridge.h"
#include "platform/net/http_client.h"
#include "support/https_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Median and 99th percentile of the per-operation times, as counters in microseconds.
void reportPercentiles(benchmark::State& state, std::vector<double> t) {
    if (t.empty()) return;
    std::sort(t.begin(), t.end());
    state.counters["median_us"] = t[t.size() / 2] * 1e6;
    state.counters["p99_us"] = t[std::min(t.size() - 1, t.size() * 99 / 100)] * 1e6;
}

const std::string kBody =
    "packge=com.veldor.plimo&comment=%E4%BD%A0%E5%A5%BD%EF%BC%8C%E8%B0%A2%E8%B0%A2+thanks"
    "&userid=1234561700000000";

std::unique_ptr<plat::Engine> headlessEngine(const std::string& dataDir) {
    plat::EngineOptions o;
    o.dataDir = dataDir;
    o.http.caFile = PLIMO_TEST_CA;
    o.java.classPath = PLIMO_JAVA_CLASSPATH;
    std::string error;
    return plat::Engine::create(o, error);
}

std::string benchDataDir() {
    std::string d = std::string(PLIMO_BINARY_DIR) + "/bench-data/";
    std::filesystem::create_directories(d);
    return d;
}

// The JVM's start at first use: each run forks a child that has no JVM yet and times, inside it,
// the first call through the bridge (libjvm loaded, JVM made, class found, method called).
void BM_JvmStartAtFirstUse(benchmark::State& state) {
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) return state.SkipWithError("no pipe");
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::dup2(::open("/dev/null", O_WRONLY), 2);
            plat::Trace trace(nullptr);
            plat::JavaBridge bridge(trace, {"", PLIMO_JAVA_CLASSPATH, benchDataDir()});
            auto t0 = Clock::now();
            bridge.post([](plat::JavaCalls& java) {
                auto a = java.callStaticObjectMethod("com.veldor.plimo.AppActivity", "rtnActivity",
                                                     "()Ljava/lang/Object;");
                if (a) java.callVoidMethod(a, "isUserAgreeYszc", "(Z)V", true);
            });
            bridge.finish();
            double s = bridge.state() == plat::JavaBridge::State::Running ? secondsSince(t0) : -1;
            (void)!::write(fds[1], &s, sizeof s);
            ::_exit(0);
        }
        ::close(fds[1]);
        double s = -1;
        (void)!::read(fds[0], &s, sizeof s);
        ::close(fds[0]);
        ::waitpid(pid, nullptr, 0);
        if (s < 0) return state.SkipWithError("no JVM");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_JvmStartAtFirstUse)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One POST through the engine's client: sent on the UI thread, transferred on the worker, the
// completion run by the frame loop (a warm connection, as the client keeps one).
void BM_HttpsPostRoundTrip(benchmark::State& state) {
    plimo::test::HttpsServer server;
    auto engine = headlessEngine(benchDataDir());
    std::string url = server.url("/app/addComment.php");
    std::vector<double> times;
    for (auto _ : state) {
        bool done = false, ok = false;
        auto t0 = Clock::now();
        engine->http().send({plat::HttpRequest::Method::Post,
                             url,
                             kBody,
                             [&](const plat::HttpResponse& r) { done = true, ok = r.ok; },
                             {}});
        while (!done) {
            engine->ui().drain();
            std::this_thread::yield();
        }
        times.push_back(secondsSince(t0));
        if (!ok) return state.SkipWithError("request failed");
    }
    reportPercentiles(state, times);
}
BENCHMARK(BM_HttpsPostRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same POST made by the curl command-line tool, one process (and TLS handshake) a request.
void BM_CurlToolPost(benchmark::State& state) {
    plimo::test::HttpsServer server;
    std::string url = server.url("/app/addComment.php");
    std::vector<std::string> args{
        "curl", "-s", "-o", "/dev/null", "--cacert", PLIMO_TEST_CA, "--data-binary", kBody, url};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = Clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0)
            return state.SkipWithError("no curl tool");
        int status = 0;
        ::waitpid(pid, &status, 0);
        times.push_back(secondsSince(t0));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return state.SkipWithError("curl failed");
    }
    reportPercentiles(state, times);
}
BENCHMARK(BM_CurlToolPost)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// One consent call through the running bridge: posted, run on the Java thread (two lookups and
// two calls, the activity logging and writing its file) and waited for.
void BM_JavaConsentCall(benchmark::State& state) {
    auto engine = headlessEngine(benchDataDir());
    int savedErr = ::dup(2);
    ::dup2(::open("/dev/null", O_WRONLY), 2);  // the activity logs every call
    host_activity::callAndroid(true);
    engine->java().finish();  // the JVM's start is not part of a call
    std::vector<double> times;
    bool agreed = false;
    for (auto _ : state) {
        auto t0 = Clock::now();
        host_activity::callAndroid(agreed = !agreed);
        engine->java().finish();
        times.push_back(secondsSince(t0));
    }
    ::dup2(savedErr, 2);
    if (engine->java().state() != plat::JavaBridge::State::Running)
        return state.SkipWithError("no JVM");
    reportPercentiles(state, times);
}
BENCHMARK(BM_JavaConsentCall)->Unit(benchmark::kMicrosecond);

}  // namespace
