/*
 * Tests the service from outside: each test starts a real process, sends it HTTPS requests and
 * compares the answers with what should be sent and stored. Submissions are checked by opening the
 * service's store in its data folder, so a wrong row shows even when the answer looked right.
 * Other tests cover the switch file, the pages, deliberate faults and the command line. Where a
 * ServiceProcess goes out of scope, its destructor also checks that SIGTERM ends the service with
 * status 0.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "service/service_process.h"
#include "service/store.h"

namespace service_test {
namespace {

using service::Field;
using service::Submission;

const std::string kPackage = PLIMO_PACKAGE_NAME;

// Reads the data folder directly while the service may still be running. If the store can't be
// opened, the test is marked as failed and the list is empty, so callers need no null check.
std::vector<Submission> stored(const ServiceProcess& svc) {
    std::string error;
    auto store = service::Store::open(svc.dataDir(), error);
    EXPECT_TRUE(store) << error;
    return store ? store->list() : std::vector<Submission>{};
}

// A text with every character the form encoding must carry unchanged, in its encoded form.
const std::string kTricky = "a&b=c+d%e\nf 你好";
// "&", "=", "+" and "%" have a meaning of their own in a form body and must be escaped to count as
// text; the space travels as "+".
const std::string kTrickyEncoded = "a%26b%3Dc%2Bd%25e%0Af+%E4%BD%A0%E5%A5%BD";

// The cases share one service, so their order matters: the deletion comes last and for userid 2,
// while the earlier rows have 1 or an empty id. It therefore removes nothing and is recorded with
// "removed" 0.
TEST(ServiceForms, EachPathStoresExactlyItsFields) {
    ServiceProcess svc;
    struct Case {
        std::string path, body;
        std::vector<Field> fields;
    } cases[] = {
        {"/app/addComment.php",
         "packge=" + kPackage + "&comment=" + kTrickyEncoded + "&userid=1",
         {{"packge", kPackage}, {"comment", kTricky}, {"userid", "1"}}},
        {"/app/addJubao.php",
         "packge=" + kPackage + "&comment=" + kTrickyEncoded + "&userid=1&contact=",
         {{"packge", kPackage}, {"comment", kTricky}, {"userid", "1"}, {"contact", ""}}},
        {"/app/accountUpdate.php",
         "packge=" + kPackage + "&comment=fixed&userid=",
         {{"packge", kPackage}, {"comment", "fixed"}, {"userid", ""}}},
        {"/app/accountUpdateTsjb.php",
         "packge=" + kPackage + "&comment=c&userid=1&contact=%2B86+139",
         {{"packge", kPackage}, {"comment", "c"}, {"userid", "1"}, {"contact", "+86 139"}}},
        {"/app/delAccount.php",
         "packge=" + kPackage + "&userid=2",
         {{"packge", kPackage}, {"removed", "0"}}},
    };
    for (const Case& c : cases) {
        auto res = svc.post(c.path, c.body);
        ASSERT_TRUE(res) << c.path << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200) << c.path << ": " << res->body;
    }
    auto rows = stored(svc);
    // Stops the test on a wrong count, since the loop uses the row index on the cases too.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].path, cases[i].path);
        EXPECT_EQ(rows[i].fields, cases[i].fields) << cases[i].path;
        // The time itself varies, so only its length of 24 characters is checked.
        EXPECT_EQ(rows[i].received.size(), std::string("2026-12-23T21:30:00.000Z").size());
    }
}

// A single service takes all the bad bodies, so one look at the store at the end covers every
// case. The names, their order and their number must match the path's form exactly, and not only
// the encoding.
TEST(ServiceForms, MalformedSubmissionsGet400AndStoreNothing) {
    ServiceProcess svc;
    const std::string p = "packge=" + kPackage;
    struct Case {
        std::string path, body, why;
    } cases[] = {
        {"/app/addComment.php", p + "&comment=100%&userid=1", "bad percent"},
        {"/app/addComment.php", p + "&comment=%zz&userid=1", "bad percent digits"},
        {"/app/addComment.php", p + "&comment=x&userid=1&contact=", "unknown field"},
        {"/app/addComment.php", "package=" + kPackage + "&comment=x&userid=1", "misspelt name"},
        {"/app/addJubao.php", p + "&comment=x&userid=1", "missing field"},
        {"/app/addComment.php", p + "&userid=1&comment=x", "fields out of order"},
        {"/app/addComment.php", p + "&comment=x&comment=y&userid=1", "repeated field"},
        {"/app/delAccount.php", p + "&userid", "field without ="},
        {"/app/delAccount.php", "", "empty body"},
        {"/app/accountUpdate.php", p + "&comment=%C3%28&userid=1", "invalid UTF-8"},
        {"/app/accountUpdateTsjb.php", p + "&comment=\xFF&userid=1&contact=", "raw invalid byte"},
        {"/app/addComment.php", p + "&comment=" + std::string(64 * 1024, 'x') + "&userid=1",
         "over 64 KiB"},
    };
    for (const Case& c : cases) {
        auto res = svc.post(c.path, c.body);
        // Even a refused body must get an answer, not a closed connection.
        ASSERT_TRUE(res) << c.why << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 400) << c.why;
    }
    // The same path with another content type: the form is accepted only in its URL-encoded form.
    auto multipart = svc.client()->Post(
        "/app/addComment.php", httplib::MultipartFormDataItems{{"packge", kPackage, "", ""}});
    ASSERT_TRUE(multipart);
    EXPECT_EQ(multipart->status, 400) << "multipart body";
    // Must come before the accepted body below, which adds a row.
    EXPECT_TRUE(stored(svc).empty());

    // A body of exactly 64 KiB is still taken.
    std::string head = p + "&comment=", tail = "&userid=1";
    // The filler is 64 KiB less the head and tail, so the whole body is exactly at the limit; the
    // refused case above had 64 KiB of filler alone.
    auto full = svc.post("/app/addComment.php",
                         head + std::string(64 * 1024 - head.size() - tail.size(), 'x') + tail);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 200);
    EXPECT_EQ(stored(svc).size(), 1u);
}

// Six rows go in: a comment and a report for each of two users, one more form for 111, and a
// comment from 111 in another app. Deleting 111 in this package removes three, which leaves three
// and the record of the deletion, four in all.
TEST(ServiceForms, DeletionRemovesTheUsersRowsAndRecordsIt) {
    ServiceProcess svc;
    const std::string p = "packge=" + kPackage;
    for (const char* user : {"111", "222"}) {
        std::string u = user;
        ASSERT_EQ(svc.post("/app/addComment.php", p + "&comment=hi&userid=" + u)->status, 200);
        ASSERT_EQ(
            svc.post("/app/addJubao.php", p + "&comment=bad&userid=" + u + "&contact=")->status,
            200);
    }
    ASSERT_EQ(svc.post("/app/accountUpdateTsjb.php", p + "&comment=c&userid=111&contact=x")->status,
              200);
    ASSERT_EQ(svc.post("/app/addComment.php", "packge=other.app&comment=hi&userid=111")->status,
              200);

    ASSERT_EQ(svc.post("/app/delAccount.php", p + "&userid=111")->status, 200);

    auto rows = stored(svc);
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::pair<std::string, std::string>> kept;  // path, userid
    // userid is the third field of both paths that remain. The rows are listed in the order they
    // were stored, with the deletion record last.
    for (size_t i = 0; i < 3; ++i) kept.emplace_back(rows[i].path, rows[i].fields[2].second);
    EXPECT_EQ(kept, (std::vector<std::pair<std::string, std::string>>{
                        {"/app/addComment.php", "222"},
                        {"/app/addJubao.php", "222"},
                        {"/app/addComment.php", "111"},  // the same number in another app
                    }));
    // The deletion is recorded, but not whose it was.
    EXPECT_EQ(rows[3].path, "/app/delAccount.php");
    // Holds the number of rows removed and no userid.
    EXPECT_EQ(rows[3].fields, (std::vector<Field>{{"packge", kPackage}, {"removed", "3"}}));
}

TEST(ServiceSwitch, ServesTheChosenValueAtThePackagesPath) {
    // Uses a name other than "data", because each ServiceProcess without its own data folder
    // empties that one when it starts.
    std::string file = freshDir("switch") + "/pvset.txt";
    std::ofstream(file) << "1\n";
    struct Case {
        std::vector<std::string> args;
        // The options give the bare digit, while a file is sent byte for byte, its line break
        // included.
        std::string body;
    } cases[] = {
        {{}, "0"},
        {{"--pvset", "1"}, "1"},
        {{"--pvset", "2"}, "2"},
        {{"--pvset-file", file}, "1\n"},
    };
    for (const Case& c : cases) {
        ServiceProcess svc(c.args);
        auto res = svc.client()->Get(("/" + kPackage + "/pvset.txt").c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, c.body);
        // Only the start is compared, so a charset may follow.
        EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
        // The switch exists for the app's own package alone.
        EXPECT_EQ(svc.client()->Get("/other.app/pvset.txt")->status, 404);
    }
}

// The titles are searched for in the whole body, not just in the title element. The exact content
// type matters because the pages hold Chinese text, which needs the charset.
TEST(ServicePages, ServesEveryPageTheAppOpensAsHtml) {
    ServiceProcess svc;
    struct Case {
        std::string path, title;
    } cases[] = {
        {"/html/yszc/yszc_plimo_v10_2.html", "隐私政策"},
        {"/html/yhxy/yhxy_plimo.html", "用户协议"},
        {"/html/yszc/etyszc_plimo.html", "儿童隐私政策"},
        {"/html/sdk_collect/sdk_collect_plimo.html", "第三方"},
        {"/html/grxx_tsjb/grxx_tsjb.html", "投诉"},
    };
    for (const Case& c : cases) {
        auto res = svc.client()->Get(c.path.c_str());
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, 200) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << c.path;
        EXPECT_NE(res->body.find("name=\"viewport\""), std::string::npos) << c.path;
        EXPECT_NE(res->body.find("<title>"), std::string::npos) << c.path;
        EXPECT_NE(res->body.find(c.title), std::string::npos) << c.path;
    }
    // This page has to name each library in the list; one dropped from the text fails here.
    auto sdk = svc.client()->Get("/html/sdk_collect/sdk_collect_plimo.html");
    for (const char* library : {"SDL2", "SQLite", "libcurl", "mpg123", "pugixml", "OpenSSL"})
        EXPECT_NE(sdk->body.find(library), std::string::npos) << library;
    EXPECT_EQ(svc.client()->Get("/html/yszc/missing.html")->status, 404);
    // A path that leads out of the page folder gets the same 404 as a page that doesn't exist.
    EXPECT_EQ(svc.client()->Get("/html/../CMakeLists.txt")->status, 404);
}

TEST(ServiceFaults, StatusDelayAndDropActOnTheirPathOnly) {
    // The option can be repeated, once for each path: a status to answer with, a dropped
    // connection, or a delay in milliseconds.
    ServiceProcess svc({"--fault", "/app/addComment.php=status:503", "--fault",
                        "/app/addJubao.php=drop", "--fault",
                        "/" + kPackage + "/pvset.txt=delay:3000"});
    const std::string p = "packge=" + kPackage;

    // The form itself is valid, so the 503 can only come from the fault.
    auto failed = svc.post("/app/addComment.php", p + "&comment=x&userid=1");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);

    auto dropped = svc.post("/app/addJubao.php", p + "&comment=x&userid=1&contact=");
    EXPECT_FALSE(dropped) << "a dropped connection gives no answer";

    auto impatient = svc.client();
    // The arguments are seconds and microseconds: 0.3 s, well short of the 3 s delay.
    impatient->set_read_timeout(0, 300 * 1000);
    auto late = impatient->Get(("/" + kPackage + "/pvset.txt").c_str());
    EXPECT_FALSE(late) << "the answer comes after the client's timeout";
    // A read error means that the connection was made and only the answer was missing.
    EXPECT_EQ(late.error(), httplib::Error::Read);

    // Other paths are untouched; the faulty ones stored nothing.
    EXPECT_EQ(svc.post("/app/accountUpdate.php", p + "&comment=x&userid=1")->status, 200);
    // Both faulty forms were well formed and would have been stored otherwise, so the single row
    // shows that these faults act before anything is written.
    auto rows = stored(svc);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].path, "/app/accountUpdate.php");
    // SIGTERM ends the service although a delayed answer may still be pending (destructor).
}

// The 200 ms delay is well within the client's 10 s timeout. Unlike a status or a drop, a delay
// leaves the submission to be handled as usual, so its row is stored.
TEST(ServiceFaults, DelayedAnswerStillArrivesForAPatientClient) {
    ServiceProcess svc({"--fault", "/app/addComment.php=delay:200"});
    auto res = svc.post("/app/addComment.php", "packge=" + kPackage + "&comment=x&userid=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(stored(svc).size(), 1u);
}

TEST(ServiceCommandLine, ListPrintsEverySubmissionOnItsLine) {
    // The folder is chosen here so that the listing below can be given the same one after the
    // service has ended.
    std::string dir = freshDir("data");
    {
        // The inner block stops the service and waits for its exit, so the listing runs with no
        // other process using the store.
        ServiceProcess svc({"--data-dir", dir});
        ASSERT_EQ(svc.post("/app/addComment.php",
                           "packge=" + kPackage + "&comment=" + kTrickyEncoded + "%22&userid=7")
                      ->status,
                  200);
        ASSERT_EQ(svc.post("/app/delAccount.php", "packge=" + kPackage + "&userid=8")->status, 200);
    }
    Finished list = runService({"--list", "--data-dir", dir});
    EXPECT_EQ(list.status, 0);
    // A line break in a value is printed as a backslash and "n", and a quote (the added %22) as a
    // backslash and a quote, so each submission stays on one line and its values can be told
    // apart. regex_match needs the whole output to fit, which rules out extra lines.
    std::regex line(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z /app/addComment\.php packge="com\.veldor\.plimo" )"
        R"(comment="a&b=c\+d%e\\nf 你好\\"" userid="7"\n)"
        R"(\S+ /app/delAccount\.php packge="com\.veldor\.plimo" removed="0"\n)");
    EXPECT_TRUE(std::regex_match(list.out, line)) << list.out;

    // A folder that has never held a submission lists nothing.
    EXPECT_EQ(runService({"--list", "--data-dir", freshDir("empty")}).out, "");
}

TEST(ServiceCommandLine, PrintsItsCaAndRefusesBadOptions) {
    Finished ca = runService({"--print-ca"});
    EXPECT_EQ(ca.status, 0);
    // Prints the path of the authority's file, the same one client() loads to verify the server.
    EXPECT_EQ(ca.out, std::string(PLIMO_SERVICE_CA) + "\n");
    EXPECT_TRUE(std::filesystem::exists(PLIMO_SERVICE_CA));

    // Each entry breaks one rule: a port above 65535, a switch value out of range, a file that
    // doesn't exist, a bad status, a fault path without its leading slash, an unknown kind of
    // fault and an unknown option.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--port", "70000"},
             {"--pvset", "3"},
             {"--pvset-file", "/nonexistent/pvset.txt"},
             {"--fault", "/app/addComment.php=status:9"},
             {"--fault", "app=drop"},
             {"--fault", "/app/addComment.php=slow"},
             {"--verbose"},
         }) {
        // runService() waits for the end without a timeout, so a bad option that was accepted
        // would leave the test hanging on a listening service.
        Finished f = runService(bad);
        EXPECT_EQ(f.status, 2) << bad[0] << ' ' << bad.back();
        // Nothing may appear on standard output, where a caller looks for the ready line.
        EXPECT_EQ(f.out, "");
    }
}

TEST(ServiceCommandLine, EndsCleanlyOnSigint) {
    ServiceProcess svc;
    // The whole line is compared, without the line break that reading it removed.
    EXPECT_EQ(svc.readyLine(), "listening on https://127.0.0.1:" + std::to_string(svc.port()));
    // A served request first, so that the signal meets a service that has already done work.
    ASSERT_EQ(svc.client()->Get(("/" + kPackage + "/pvset.txt").c_str())->status, 200);
    // The test stops the process itself, so the destructor sends no SIGTERM.
    EXPECT_EQ(svc.stop(SIGINT), 0);
}

}  // namespace
}  // namespace service_test
