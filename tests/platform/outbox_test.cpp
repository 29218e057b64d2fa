// The durable outbox against a local HTTPS server that answers as each test tells it.

#include "platform/net/outbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ui_queue.h"
#include "platform/harness/trace.h"
#include "platform/net/http_client.h"
#include "support/https_server.h"
#include "support/scene_harness.h"
#include "support/small_fs.h"

namespace plimo::test {
namespace {

// An outbox on a file, its HTTP client and a clock the test moves.
class OutboxTest : public ::testing::Test {
  protected:
    // The members are initialised before this body runs, so start() can already use the folder,
    // the trace and the queue.
    OutboxTest() { start(folder / "outbox.sqlite"); }
    ~OutboxTest() override { stop(); }

    // The outbox works with the client it is given, so the client is built first. Call stop()
    // before starting again: assigning `http` destroys the old client while the old outbox still
    // exists.
    void start(const std::string& path) {
        http =
            std::make_unique<plat::HttpClient>(trace, ui, plat::HttpOptions{PLIMO_TEST_CA, 5, 5});
        outbox = std::make_unique<plat::Outbox>(
            path, *http, trace, [this] { return now; }, plat::Outbox::Options{5, 40});
    }
    // The order matters: the outbox goes before the client it uses, and the queue is drained last
    // to run whatever the client had still posted. `http` is null when a test ends early between
    // stop() and start(), because the destructor then calls this a second time.
    void stop() {
        outbox.reset();
        if (http) http->shutdown();
        http.reset();
        ui->drain();
    }
    // Lets real time pass until the server has `n` requests and their answers are handled.
    bool answered(size_t n, int tries = 4000) {
        for (int i = 0; i < tries; ++i) {
            ui->drain();
            outbox->update();
            // The server counts a request before the client has the answer, hence the second
            // condition.
            if (server.received().size() >= n && trace.events("http_done").size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Moves the clock on and lets the outbox act.
    void advance(double seconds) {
        now += seconds;
        outbox->update();
    }

    TempDir folder;
    HttpsServer server;
    // Read by the trace and the outbox through their lambdas. Only the test moves it, so retry
    // delays can be checked exactly without waiting for them.
    double now = 0;
    plat::Trace trace{[this] { return now; }};
    std::shared_ptr<plat::UiQueue> ui = std::make_shared<plat::UiQueue>();
    std::unique_ptr<plat::HttpClient> http;
    std::unique_ptr<plat::Outbox> outbox;
};

TEST_F(OutboxTest, TriesAgainAfterDoublingDelaysUntilTheServerTakesIt) {
    server.respond(500, "busy");
    EXPECT_TRUE(outbox->post(server.url("/a"), "x=1&y=%26"));
    ASSERT_TRUE(answered(1));
    // The delay starts at 5, doubles and stays at 40. With the first attempt this makes six
    // refused requests, so the delivery below is the seventh.
    for (double wait : {5.0, 10.0, 20.0, 40.0, 40.0}) {
        const size_t tries = server.received().size();
        // Stops just short of the due time to show that nothing goes out early; the remaining 0.1
        // then sets it off.
        advance(wait - 0.1);
        EXPECT_FALSE(answered(tries + 1, 100)) << "not before " << wait << " s";
        advance(0.1);
        ASSERT_TRUE(answered(tries + 1)) << "after " << wait << " s";
    }
    server.respond(200, "ok");
    advance(40);
    ASSERT_TRUE(answered(7));
    EXPECT_EQ(outbox->pending(), 0u);
    advance(1000);
    EXPECT_FALSE(answered(8, 100)) << "delivered once";
    for (const auto& r : server.received()) EXPECT_EQ(r.body, "x=1&y=%26");
}

TEST_F(OutboxTest, ARefusalEndsTheRequestButTimeoutsAndThrottlingAreTriedAgain) {
    struct Case {
        int status;
        bool again;
    };
    // Of the 4xx answers here, 408 and 429 are tried again while 400 and 404 drop the request for
    // good. A redirect is not taken as delivery either.
    for (Case c : {Case{400, false}, Case{404, false}, Case{408, true}, Case{429, true},
                   Case{301, true}, Case{503, true}}) {
        SCOPED_TRACE(c.status);
        server.respond(c.status, "");
        const size_t before = server.received().size();
        outbox->post(server.url("/r"), "s=" + std::to_string(c.status));
        ASSERT_TRUE(answered(before + 1));
        EXPECT_EQ(outbox->pending(), c.again ? 1u : 0u);
        server.respond(200, "ok");
        // Well past the first delay of 5, so a request that is still waiting is due.
        advance(100);
        if (c.again) {
            ASSERT_TRUE(answered(before + 2));
        }
        EXPECT_EQ(outbox->pending(), 0u);
    }
}

TEST_F(OutboxTest, RequestsGoOutOneAtATimeInTheOrderTheyWerePosted) {
    server.hold();
    outbox->post(server.url("/first"), "1");
    outbox->post(server.url("/second"), "2");
    // Waits up to 200 * 5 ms = 1 s. Neither update() nor drain() runs here, so post() alone has to
    // get the first request on its way.
    for (int i = 0; i < 200 && !server.holding(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.received().size(), 1u) << "the second waits for the first";
    server.release();
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(server.received()[0].path, "/first");
    EXPECT_EQ(server.received()[1].path, "/second");
}

TEST_F(OutboxTest, WhatWasNotDeliveredGoesOutAtTheNextStart) {
    server.respond(500, "");
    outbox->post(server.url("/a"), "a=1");
    outbox->post(server.url("/b"), "b=2");
    ASSERT_TRUE(answered(1));
    stop();
    server.respond(200, "");
    start(folder / "outbox.sqlite");
    EXPECT_EQ(outbox->pending(), 2u);
    // The clock has not moved since the failure, so a restart sends at once and does not wait out
    // the old delay. Request 0 is the failed attempt; 1 and 2 are the two deliveries, still in
    // order.
    ASSERT_TRUE(answered(3));
    EXPECT_EQ(outbox->pending(), 0u);
    EXPECT_EQ(server.received()[1].path, "/a");
    EXPECT_EQ(server.received()[2].path, "/b");
    stop();
    start(folder / "outbox.sqlite");
    EXPECT_EQ(outbox->pending(), 0u) << "delivered requests are gone from the file";
}

TEST_F(OutboxTest, AFileThatCannotBeWrittenKeepsRequestsForTheSession) {
    SmallFileSystem fs(256 * 1024);
    if (!fs.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    // The full disk comes first, since filling needs a file system that can still be written.
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        stop();
        if (full)
            fs.fill();
        else
            ASSERT_TRUE(fs.makeReadOnly());
        start(fs / (full ? "full.sqlite" : "ro.sqlite"));
        server.respond(503, "");
        const size_t before = server.received().size();
        // False says that the request could not be stored, not that it is lost: it is sent and
        // retried all the same, but would not survive a restart.
        EXPECT_FALSE(outbox->post(server.url("/kept"), "k=1"));
        ASSERT_TRUE(answered(before + 1));
        server.respond(200, "");
        advance(5);
        ASSERT_TRUE(answered(before + 2)) << "tried again from memory";
        EXPECT_EQ(outbox->pending(), 0u);
    }
}

TEST_F(OutboxTest, ADamagedFileIsKeptAsideAndAFreshOneUsed) {
    stop();
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the outbox opens it.
    std::ofstream(folder / "damaged.sqlite") << std::string(4096, 'z');
    start(folder / "damaged.sqlite");
    EXPECT_TRUE(outbox->post(server.url("/d"), "d=1"));
    ASSERT_TRUE(answered(1));
    std::ifstream aside(folder / "damaged.sqlite.damaged");
    std::string kept((std::istreambuf_iterator<char>(aside)), {});
    // The old content is kept byte for byte under the added suffix, while post() returning true
    // shows that the fresh file stores requests.
    EXPECT_EQ(kept, std::string(4096, 'z'));
}

}  // namespace
}  // namespace plimo::test
