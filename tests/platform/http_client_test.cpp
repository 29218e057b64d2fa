// The HTTP client against local HTTPS servers: what arrives, what comes back on the UI thread,
// and how certificates, dead ends, slow servers, huge answers and released scenes are handled.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/core/director.h"
#include "platform/core/node.h"
#include "platform/net/form_encoding.h"
#include "platform/net/http_client.h"
#include "support/https_server.h"
#include "support/scene_harness.h"

using plat::HttpRequest;
using plat::HttpResponse;
using plimo::test::HarnessOptions;
using plimo::test::HttpsServer;
using plimo::test::SceneHarness;
using plimo::test::unusedPort;

namespace {

// Sends requests through the engine's HTTP client to servers run by the test itself, then compares
// what the server recorded, what the completion got and what the trace says. send() starts a
// request and returns a shared Outcome that the completion fills in; await() runs frames until
// that has happened. Each test creates its servers before the harness, so the harness and its
// client are destroyed first. Tests about failure hold a server's answer back and release it once
// the client's behaviour has been seen.
constexpr auto kGet = HttpRequest::Method::Get;
constexpr auto kPost = HttpRequest::Method::Post;

// Shared by a test and the completion handler. `calls` counts instead of flagging, so a missing
// completion and a repeated one both show. The fields have no lock, which is fine only while the
// completion runs on the thread that reads them.
struct Outcome {
    int calls = 0;
    HttpResponse response;
    std::thread::id thread;
};

// The handler keeps its own reference to the Outcome, so a late completion still writes to live
// memory after the caller has dropped its pointer. The default owner is an empty weak_ptr, which
// counts as expired from the start, yet such requests are expected to complete: having no owner
// must not be taken for an owner that has gone.
std::shared_ptr<Outcome> send(SceneHarness& h, HttpRequest::Method method, std::string url,
                              std::string body = "", std::weak_ptr<void> owner = {}) {
    auto o = std::make_shared<Outcome>();
    HttpRequest r;
    r.method = method;
    r.url = std::move(url);
    r.body = std::move(body);
    r.owner = std::move(owner);
    r.onComplete = [o](const HttpResponse& resp) {
        ++o->calls;
        o->response = resp;
        o->thread = std::this_thread::get_id();
    };
    h.engine().http().send(std::move(r));
    return o;
}

// Waits for the completion, then a few frames more to see that it came once.
HttpResponse await(SceneHarness& h, const std::shared_ptr<Outcome>& o) {
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. If no completion comes, the default response is returned and the test goes on.
    EXPECT_TRUE(h.framesUntil([&] { return o->calls > 0; })) << "no completion";
    h.frames(3);
    EXPECT_EQ(o->calls, 1);
    return o->response;
}

// Each test picks limits for what it must show: roomy ones where an answer is expected, 0.5 where
// running out of time is the point, 60 and 600 where nothing but shutdown may end the transfer.
HarnessOptions withTimeouts(double connect, double total) {
    HarnessOptions o;
    o.assetsDir = "";
    o.http.connectTimeout = connect;
    o.http.totalTimeout = total;
    return o;
}

}  // namespace

TEST(HttpClient, PostArrivesWithTheExactBytesAndTheAnswerComesBackOnTheUiThread) {
    HttpsServer server;
    server.respond(200, "thanks\n");
    SceneHarness h(withTimeouts(5, 10));
    // Already encoded, with an escaped character, a plus and an empty last value. Encoding it a
    // second time would turn %E4 into %25E4 and fail the comparison.
    std::string body = "packge=com.veldor.plimo&comment=%E4%BD%A0+ok&userid=";
    auto o = send(h, kPost, server.url("/app/addComment.php"), body);
    HttpResponse r = await(h, o);

    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "thanks\n");
    EXPECT_EQ(o->thread, std::this_thread::get_id());
    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, "/app/addComment.php");
    EXPECT_EQ(got[0].body, body);
    // send() sets no content type, so the form type has to come from the client.
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");

    auto sent = h.trace("http");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].get("method"), "POST");
    EXPECT_EQ(sent[0].get("url"), server.url("/app/addComment.php"));
    EXPECT_EQ(sent[0].get("body"), body);
    auto done = h.trace("http_done");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].get("status"), "200");
    EXPECT_EQ(done[0].get("ok"), "true");
}

TEST(HttpClient, AnyHttpStatusIsAnAnswerWithItsBody) {
    HttpsServer server;
    SceneHarness h(withTimeouts(5, 10));
    for (auto [status, text] : {std::pair{200, "2"}, {200, ""}, {404, "no such file"}}) {
        server.respond(status, text);
        HttpResponse r = await(h, send(h, kGet, server.url("/com.veldor.plimo/pvset.txt")));
        // `ok` means that an HTTP answer arrived, not that it was a success: 404 and an empty 200
        // both count. Callers who care about the status must check it themselves.
        EXPECT_TRUE(r.ok) << status << " " << r.error;
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, text);
    }
    EXPECT_EQ(server.received().back().method, "GET");
}

TEST(HttpClient, FormEncodedValuesReachTheServerAsTyped) {
    HttpsServer server;
    SceneHarness h(withTimeouts(5, 10));
    // Values that break careless encoding: the separators & and =, a literal plus and percent,
    // line breaks, double spaces and an empty string. "%E4%B8%AD" must arrive as those nine
    // characters, not decoded to one.
    const std::string values[] = {"a&b=c",      "1+1=2",     "100%",     "two\nlines\r\n",
                                  "a b  c",     "~tilde*",   "中文反馈", "😀👍",
                                  "&comment=x", "%E4%B8%AD", "plain.-_", ""};
    // Each request is awaited before the next is sent, so got[i] below belongs to values[i].
    for (const std::string& v : values)
        await(h, send(h, kPost, server.url("/app/addJubao.php"),
                      "packge=" + plat::formUrlEncode("com.veldor.plimo") + "&comment=" +
                          plat::formUrlEncode(v) + "&userid=" + plat::formUrlEncode("123456") +
                          "&contact=" + plat::formUrlEncode(v)));
    auto got = server.received();
    ASSERT_EQ(got.size(), std::size(values));
    for (size_t i = 0; i < got.size(); ++i) {
        auto& p = got[i].params;
        // Four fields show that a value such as "&comment=x" did not split off a field of its own.
        EXPECT_EQ(p.size(), 4u) << values[i];
        EXPECT_EQ(p.find("comment")->second, values[i]);
        EXPECT_EQ(p.find("contact")->second, values[i]);
        EXPECT_EQ(p.find("userid")->second, "123456");
    }
}

TEST(HttpClient, UntrustedCertificateWrongHostAndPlainHttpFailAndSendNothing) {
    HttpsServer untrusted("127.0.0.1", PLIMO_TEST_UNTRUSTED_CERT, PLIMO_TEST_UNTRUSTED_KEY);
    // A certificate the client trusts, but made out to 127.0.0.1 and localhost only.
    HttpsServer elsewhere("127.0.0.2");
    HttpsServer trusted;
    SceneHarness h(withTimeouts(5, 10));
    // Swaps the five characters of "https" for "http", so the plain request goes to the same port
    // where the trusted server speaks TLS.
    std::string plain = trusted.url("/app/addComment.php").replace(0, 5, "http");
    for (const std::string& url :
         {untrusted.url("/app/addComment.php"), elsewhere.url("/app/addComment.php"), plain}) {
        HttpResponse r = await(h, send(h, kPost, url, "packge=x"));
        EXPECT_FALSE(r.ok) << url;
        // Status 0 with an error text marks a request that got no HTTP answer, unlike a 404, which
        // has its status and no failure.
        EXPECT_EQ(r.status, 0) << url;
        EXPECT_EQ(r.body, "") << url;
        EXPECT_NE(r.error, "") << url;
    }
    EXPECT_TRUE(untrusted.received().empty());
    EXPECT_TRUE(elsewhere.received().empty());
    EXPECT_TRUE(trusted.received().empty());
    // Failed requests are traced like the others, with a start and an end for each of the three
    // URLs.
    EXPECT_EQ(h.trace("http").size(), 3u);
    EXPECT_EQ(h.trace("http_done").size(), 3u);
}

TEST(HttpClient, DeadPortAndSlowServerFailWithinTheTimeoutWhileFramesGoOn) {
    HttpsServer slow;
    slow.hold();
    SceneHarness h(withTimeouts(0.5, 0.5));
    auto dead = send(h, kGet, "https://127.0.0.1:" + std::to_string(unusedPort()) + "/pvset.txt");
    // This server accepts the request but holds the answer, so the total limit has to end it,
    // while the dead port fails at connecting.
    auto late = send(h, kGet, slow.url("/pvset.txt"));
    double before = h.engine().time();
    EXPECT_TRUE(h.framesUntil([&] { return dead->calls && late->calls; }));
    EXPECT_GT(h.engine().time(), before) << "frames ran while the requests were pending";
    // Checked before release(): the answer is still held, so the failure came from the client's
    // side.
    EXPECT_TRUE(slow.holding()) << "the client gave up before the server answered";
    EXPECT_FALSE(dead->response.ok);
    EXPECT_FALSE(late->response.ok);
    EXPECT_EQ(late->response.body, "");
    slow.release();
}

TEST(HttpClient, ShutdownAbortsTransfersInFlight) {
    HttpsServer slow;
    slow.hold();
    // Limits far longer than the test, so no timeout can be mistaken for the effect of shutdown().
    SceneHarness h(withTimeouts(60, 600));
    auto o = send(h, kPost, slow.url("/app/addComment.php"), "packge=x");
    // The request must have reached the server first, otherwise shutdown() might find nothing in
    // flight.
    ASSERT_TRUE(h.framesUntil([&] { return slow.holding(); }));
    h.engine().shutdown();
    EXPECT_TRUE(slow.holding()) << "shutdown returned without waiting for the answer";
    // An aborted transfer does not call its completion, not even with an error.
    EXPECT_EQ(o->calls, 0);
    slow.release();
}

TEST(HttpClient, HugeAnswersAreCutAtTheLimit) {
    HttpsServer server;
    HarnessOptions opt = withTimeouts(5, 10);
    // 65,536 bytes, while the answer below has 16 << 20 = 16,777,216 bytes, 256 times the limit.
    opt.http.maxResponseBytes = 64 * 1024;
    SceneHarness h(opt);
    const size_t huge = 16u << 20;
    // set_content() announces the length in a header, while a chunked answer does not, so there
    // the client has to count the bytes as they arrive.
    for (bool chunked : {false, true}) {
        server.setHandler([&](const httplib::Request&, httplib::Response& res) {
            if (!chunked) return res.set_content(std::string(huge, 'x'), "text/plain");
            res.set_chunked_content_provider("text/plain",
                                             [&](size_t sent, httplib::DataSink& sink) {
                                                 std::string block(64 * 1024, 'y');
                                                 // `sent` is the offset reached so far. The comma
                                                 // expression ends the chunked body with done() and
                                                 // returns true, which tells the server that the
                                                 // provider succeeded.
                                                 if (sent >= huge) return sink.done(), true;
                                                 return sink.write(block.data(), block.size());
                                             });
        });
        HttpResponse r = await(h, send(h, kGet, server.url("/big.txt")));
        EXPECT_FALSE(r.ok) << "chunked " << chunked;
        // The part received before the cut is dropped, so a caller never sees a truncated body.
        EXPECT_EQ(r.body, "");
        EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
    }
}

TEST(HttpClient, CompletionAfterItsSceneIsReleasedRunsHarmlessly) {
    HttpsServer slow;
    slow.hold();
    SceneHarness h(withTimeouts(5, 10));
    auto scene = plat::Scene::create();
    auto layer = std::make_shared<plat::Layer>();
    // A plain pointer into the layer, which owns the node. It dangles once the layer is released,
    // so the handler below must not run after that.
    auto* shown = layer->add(plat::Node::create());
    scene->addChild(layer);
    h.run(scene);
    // Watches the layer without keeping it alive.
    std::weak_ptr<plat::Node> alive = layer;

    // The scene's own handler touches its nodes; a fire-and-forget one touches nothing.
    HttpRequest owned;
    owned.url = slow.url("/pvset.txt");
    owned.owner = layer;
    auto ownedRan = std::make_shared<int>(0);
    owned.onComplete = [shown, ownedRan](const HttpResponse&) {
        shown->setVisible(false);
        ++*ownedRan;
    };
    h.engine().http().send(std::move(owned));
    auto loose = send(h, kPost, slow.url("/app/addComment.php"), "packge=x");
    // Drops the test's own references. Otherwise the layer would outlive its scene and the
    // request's owner would never expire.
    scene.reset();
    layer.reset();

    // Both requests must be at the server before the scene changes, so that their answers come
    // after the release.
    ASSERT_TRUE(h.framesUntil([&] { return slow.received().size() == 2; }));
    // A short fade: frames keep to real time while the request is held.
    h.engine().director().replaceScene(plat::Scene::create(), plat::Transition::Fade, 0.1f);
    h.wait(0.2);
    ASSERT_TRUE(alive.expired()) << "the old scene was released";
    slow.release();
    // The trace records the end of both transfers, including the one whose handler is skipped, so
    // the test can wait for that one too.
    EXPECT_TRUE(h.framesUntil([&] { return h.trace("http_done").size() == 2; }));
    h.frames(3);
    EXPECT_EQ(*ownedRan, 0);
    EXPECT_EQ(loose->calls, 1);
    EXPECT_TRUE(loose->response.ok);
}
