// Submissions that the network loses on the way: each one still reaches the real service once it
// can, whatever the service, the process or the data folder does meanwhile.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "mycentre/CommentSence.h"
#include "mycentre/JubaoSence.h"
#include "mycentre/mycentre_fixture.h"
#include "support/small_fs.h"

namespace plimo::test {
namespace {

// A feedback typed and submitted on a fresh CommentSence.
void submitFeedback(SceneHarness& h, const std::string& text) {
    h.run(CommentSence::createScene());
    auto* form = h.running<CommentSence>();
    auto [x, y] = h.percentOf(*form->contentBox());
    h.tap(x, y);
    h.type(text);
    auto [sx, sy] = h.percentOf(*form->commitButton());
    h.tap(sx, sy);
    EXPECT_TRUE(form->isDialogShown()) << "the screen is as the user expects, whatever happens";
}

// Lets real and virtual time pass until the outbox is empty, so that the growing delays pass.
bool deliveredEventually(SceneHarness& h, double realLimit = 30) {
    return h.framesUntil(
        [&] {
            h.wait(0.5);
            return h.engine().outbox().pending() == 0;
        },
        realLimit);
}

// A request gives up after 2 s, so that an answer too late is seen in little real time.
class DeliveryTest : public MyCentreTest {
  protected:
    DeliveryTest() { totalTimeout = 2; }
};

TEST_F(DeliveryTest, AFeedbackSentWhileTheServiceIsDownArrivesOnceItIsUp) {
    const int port = unusedPort();
    pointAt(port);
    submitFeedback(*h, "服务停了");
    h->framesUntil([&] { return !h->trace("http_done").empty(); });
    EXPECT_EQ(h->trace("http_done")[0].get("ok"), "false");
    EXPECT_EQ(setting("user_comment"), "服务停了");

    service_test::ServiceProcess up({"--port", std::to_string(port)});
    ASSERT_TRUE(deliveredEventually(*h));
    auto got = arrivedAt(up.dataDir());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].field("comment"), "服务停了");
}

TEST_F(DeliveryTest, WhatTheServiceDidNotTakeArrivesAfterARestartOfTheApp) {
    const int port = unusedPort();
    pointAt(port);
    submitFeedback(*h, "下次再送");
    h->framesUntil([&] { return !h->trace("http_done").empty(); });
    restart();
    EXPECT_EQ(h->engine().outbox().pending(), 1u);
    service_test::ServiceProcess up({"--port", std::to_string(port)});
    ASSERT_TRUE(deliveredEventually(*h));
    auto got = arrivedAt(up.dataDir());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].field("comment"), "下次再送");
}

// The service answers 500, answers after the client has given up, or drops the connection:
// the screen shows the dialog, the request is kept, and it arrives once the fault is gone.
TEST_F(DeliveryTest, FaultsOfTheServiceLoseNothing) {
    for (const char* fault : {"status:500", "delay:3000", "drop"}) {
        SCOPED_TRACE(fault);
        const int port = unusedPort();
        pointAt(port);
        const std::string dir = service_test::freshDir(std::string("svc-") + fault[0]);
        {
            service_test::ServiceProcess faulty({"--port", std::to_string(port), "--data-dir", dir,
                                                 "--fault",
                                                 std::string("/app/addComment.php=") + fault});
            h->clearTrace();
            submitFeedback(*h, std::string("fault ") + fault);
            ASSERT_TRUE(h->framesUntil([&] { return !h->trace("http_done").empty(); }, 30));
            EXPECT_EQ(h->engine().outbox().pending(), 1u);
        }
        service_test::ServiceProcess fixed({"--port", std::to_string(port), "--data-dir", dir});
        ASSERT_TRUE(deliveredEventually(*h));
        auto got = arrivedAt(dir);
        ASSERT_GE(got.size(), 1u);
        EXPECT_EQ(got.back().field("comment"), std::string("fault ") + fault);
    }
}

TEST_F(DeliveryTest, ARefusedSubmissionIsNotTriedForEver) {
    const std::string dir = service_test::freshDir("refusing");
    const int port = unusedPort();
    service_test::ServiceProcess refusing({"--port", std::to_string(port), "--data-dir", dir,
                                           "--fault", "/app/addJubao.php=status:400"});
    pointAt(port);
    h->run(JubaoSence::createScene());
    auto* form = h->running<JubaoSence>();
    typeInto(form->contentBox(), "refused");
    tapNode(form->commitButton());
    ASSERT_TRUE(delivered());
    h->wait(36);
    EXPECT_EQ(h->trace("http").size(), 1u);
    restart();
    EXPECT_EQ(h->engine().outbox().pending(), 0u);
}

// The settings store and the outbox share the data folder; when it is full or read-only the
// screens still behave, and the submission is delivered during the session.
TEST_F(DeliveryTest, AFullOrReadOnlyDataFolderStillDeliversDuringTheSession) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "read-only");
        SmallFileSystem fs(512 * 1024);
        if (!fs.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
        // A first start makes the settings store, as an earlier use of the app would have.
        h = std::make_unique<SceneHarness>(serviceOptions(fs / ""));
        h.reset();
        if (full)
            fs.fill();
        else
            ASSERT_TRUE(fs.makeReadOnly());
        h = std::make_unique<SceneHarness>(serviceOptions(fs / ""));
        loadTexts(*h);
        const size_t before = arrived().size();
        submitFeedback(*h, full ? "满了" : "只读");
        EXPECT_EQ(setting("user_comment"), full ? "满了" : "只读") << "kept for the session";
        ASSERT_TRUE(delivered());
        ASSERT_EQ(arrived().size(), before + 1);
        h.reset();
    }
}

// plimo killed with SIGKILL right after the submit: the next start delivers the submission.
TEST_F(DeliveryTest, AKillRightAfterSubmitLosesNothing) {
    const int port = unusedPort();
    TempDir run;
    const std::string script = run / "submit.qa", trace = run / "trace.jsonl";
    std::ofstream(script) << "set isUserAgreeYszc bool true\n"
                             "set user_id string 9999991766000000\n"
                             "wait 4\ntap 91 52\nwait 1.5\ntap 50 80\nwait 1.5\n"
                             "tap 50 55\ntype 杀不掉的意见\ntap 30 37\nwait 100000\n";
    const std::string ca = PLIMO_SERVICE_CA, host = "127.0.0.1:" + std::to_string(port);
    const std::string dataDir = data.path();
    h.reset();
    pid_t pid = fork();
    if (pid == 0) {
        execl(PLIMO_EXE, PLIMO_EXE, "--headless", "--data-dir", dataDir.c_str(), "--script",
              script.c_str(), "--trace", trace.c_str(), "--service-host", host.c_str(), "--ca-file",
              ca.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool kept = false;
    for (int i = 0; i < 3000 && !kept; ++i) {
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);)
            kept = kept || line.find("\"ev\":\"outbox\",\"action\":\"kept\"") != std::string::npos;
        if (!kept) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(kept) << "the app submitted within 30 s";
    ASSERT_TRUE(WIFSIGNALED(status));

    service_test::ServiceProcess up({"--port", std::to_string(port)});
    pointAt(port);
    h = std::make_unique<SceneHarness>(serviceOptions(dataDir));
    ASSERT_TRUE(delivered());
    auto got = arrivedAt(up.dataDir());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].field("comment"), "杀不掉的意见");
    EXPECT_EQ(got[0].field("userid"), "9999991766000000");
}

}  // namespace
}  // namespace plimo::test
