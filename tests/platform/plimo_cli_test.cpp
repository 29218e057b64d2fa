// The plimo executable's command-line contract, run as a separate process.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <vector>

#include "support/scene_harness.h"

using plimo::test::TempDir;

namespace {

// Starts the built executable through the shell and judges it by its exit status, its output and
// the files it leaves behind. runPlimo() collects the first two into an Outcome and read() fetches
// the files. Where the app is meant to get past its options, it is given a data directory inside a
// temporary folder. The statuses tell the cases apart: 0 for a finished run, 1 for missing assets
// and 2 for a refused command line.
struct Outcome {
    int status;
    std::string output;
};

// `prefix`: shell words before the command (variables, env, a cd followed by &&).
Outcome runPlimo(const std::string& args, const std::string& prefix = "") {
    // The shell parses this line, so arguments can carry quotes, and a path with a space would be
    // split unless quoted. Standard error joins the same pipe, because messages are looked for in
    // `output`.
    std::string cmd = prefix + " " + PLIMO_EXE + std::string(" ") + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // Called only after the output has been read to its end: a child facing a full pipe would
    // block, and pclose() waits for it.
    int status = pclose(p);
    // -1 stands for a shell ended by a signal, a value that no exit status, 0 to 255, can take.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Binary, so that pictures compare byte for byte. A missing file gives an empty string and no
// error.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(PlimoCommand, ScriptRunsHeadlessWithTraceShotAndSettings) {
    TempDir d;
    std::ofstream(d / "s.qa") << "# a comment\n"
                                 "set demo_key int 42\n"
                                 "set demo_flag bool true\n"
                                 "set demo_text string 你好 world\n"
                                 "wait 0.5\n"
                                 "tap 50 50\n"
                                 "jump 1 2\n"
                                 "tap 50\n"
                                 "wait 1e9\n"
                                 "wait 1e20\n"
                                 "move 1e30 50\n"
                                 "seed 7\n"
                                 "seed seven\n"
                                 "wait 1.5\n"
                                 "shot " +
                                     (d / "frame.png") +
                                     "\n"
                                     "settings " +
                                     (d / "settings.json") + "\n";
    // path() ends with a slash, which is why "data" is appended directly.
    Outcome r = runPlimo("--headless --size 360x640 --data-dir " + d.path() + "data --script " +
                         (d / "s.qa") + " --trace " + (d / "trace.jsonl"));
    // Bad script lines are reported but do not change the exit status.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("line 7"), std::string::npos)
        << "malformed lines are named: " << r.output;
    EXPECT_NE(r.output.find("line 8"), std::string::npos) << r.output;
    // "seed 7" is valid, so its line must not be named among the refused ones around it.
    EXPECT_EQ(r.output.find("line 12"), std::string::npos) << r.output;
    for (const char* line : {"line 9: wait takes 0 to 86400", "line 10: wait takes",
                             "line 11: move takes", "line 13: seed takes"})
        EXPECT_NE(r.output.find(line), std::string::npos)
            << "absurd numbers are refused: " << r.output;
    std::string png = read(d / "frame.png");
    ASSERT_GT(png.size(), 8u);
    // A PNG file starts with the byte 0x89, and the three letters follow it.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    std::string settings = read(d / "settings.json");
    EXPECT_NE(settings.find("\"demo_key\":42"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"demo_flag\":true"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"demo_text\":\"你好 world\""), std::string::npos) << settings;
    std::string trace = read(d / "trace.jsonl");
    EXPECT_NE(trace.find("\"ev\":\"scene\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("\"t\":"), std::string::npos);
}

TEST(PlimoCommand, NoDisplayNamesTheHeadlessOption) {
    TempDir d;
    // Removes both display variables, so the result is the same on a machine with a desktop as on
    // one without.
    Outcome r = runPlimo("--data-dir " + d.path(), "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST(PlimoCommand, BadOptionsAreRefusedWithUsage) {
    // A file that exists but holds a key and no certificate, so the content has to be checked and
    // not just the path.
    const std::string notACertificate = std::string("--ca-file ") + PLIMO_TEST_SERVER_KEY;
    // "--script" and "--service-host" stand last and so lack their value. The inner quotes keep 'a
    // b' a single argument.
    for (const std::string& args :
         {std::string("--size 12"), std::string("--size axb"), std::string("--bogus"),
          std::string("--script"), std::string("--service-host"),
          std::string("--service-host https://127.0.0.1"), std::string("--static-host host:0"),
          std::string("--static-host 'a b'"), std::string("--ca-file /nonexistent/ca.pem"),
          notACertificate}) {
        Outcome r = runPlimo("--headless " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("usage"), std::string::npos) << args;
    }
}

TEST(PlimoCommand, HostsAndCaFileAreTakenAtRunTime) {
    TempDir d;
    // Ends the run at once, so that accepted options lead to status 0 and not to an app that keeps
    // running.
    std::ofstream(d / "quit.qa") << "quit\n";
    Outcome r = runPlimo(
        "--headless --service-host 127.0.0.1:8443 --static-host localhost "
        "--ca-file " PLIMO_TEST_CA " --data-dir " +
        d.path() + "data --script " + (d / "quit.qa"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("usage"), std::string::npos) << r.output;
}

// Missing assets are named, never a silent black window.
TEST(PlimoCommand, MissingAssetsAreNamed) {
    TempDir d;
    std::filesystem::create_directories(d / "empty");
    // A folder that does not exist and one with nothing in it are treated alike.
    for (const std::string& dir : {d / "nowhere", d / "empty"}) {
        Outcome r = runPlimo("--headless --data-dir " + d.path() + "data --assets " + dir);
        EXPECT_EQ(r.status, 1) << dir;
        EXPECT_NE(r.output.find("no assets in " + dir), std::string::npos) << r.output;
    }
    std::filesystem::create_directories(d / "some");
    // One file is enough for the folder to count as assets. The broken table and the missing size
    // list are then reported, while the app still runs to status 0.
    std::ofstream(d / "some/strings.plist") << "<plist><dict><key>a</key>";  // cut short
    std::ofstream(d / "quit.qa") << "quit\n";
    Outcome r = runPlimo("--headless --data-dir " + d.path() + "data --assets " + d.path() +
                         "some --script " + (d / "quit.qa"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("strings.plist is not a readable text table"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("no readable picture_sizes.txt"), std::string::npos) << r.output;
}

// Headless, frames are drawn only for screenshots. Every QA script gives the same screenshots,
// byte for byte, and the same trace as when every frame is drawn as a window draws them: nothing
// the scenes do depends on drawing, and what drawing keeps from frame to frame (text rasters,
// pictures at their drawn size) looks the same when a frame is drawn at last. Scripts that run
// against a local service ("# qa-service:") wait for answers from outside the process (HTTP, the
// JVM), which come after real time and so at a different frame in every run: they are left out.
TEST(PlimoCommand, QaScriptsShowTheSameWhenEveryFrameIsDrawn) {
    namespace fs = std::filesystem;
    std::vector<fs::path> scripts;
    for (const auto& e : fs::directory_iterator(fs::path(PLIMO_SOURCE_DIR) / "qa"))
        if (e.path().extension() == ".qa" &&
            read(e.path().string()).find("# qa-service:") == std::string::npos)
            scripts.push_back(e.path());
    // Directory order is unspecified; sorting makes the order of runs and messages repeatable.
    std::sort(scripts.begin(), scripts.end());
    // Without this, a wrong folder or filter would let the test pass with nothing compared.
    ASSERT_FALSE(scripts.empty());
    TempDir d;
    // Two folders for each script: x.qa gives x-shown and x-every.
    auto folder = [&](const fs::path& script, bool everyFrame) {
        return d / (script.stem().string() + (everyFrame ? "-every" : "-shown"));
    };
    std::vector<std::future<Outcome>> runs;
    for (const auto& script : scripts) {
        for (bool everyFrame : {false, true}) {
            std::string dir = folder(script, everyFrame);
            fs::create_directories(dir);
            // The data, trace and screenshot names can be relative because each run first changes
            // into its own folder. The script's path must be absolute for the same reason.
            std::string args = "--headless --data-dir data --trace trace.jsonl --script " +
                               script.string() + (everyFrame ? " --draw-every-frame" : "");
            // The runs go in parallel, each as its own process. The lambda copies `args` and
            // `dir`, since both are gone at the end of the loop body while the run may still need
            // them.
            runs.push_back(std::async(std::launch::async,
                                      [=] { return runPlimo(args, "cd '" + dir + "' &&"); }));
        }
    }
    // Waits for every run before any folder is read, so no half-written file is compared.
    for (auto& r : runs) {
        Outcome o = r.get();
        EXPECT_EQ(o.status, 0) << o.output;
    }
    for (const auto& script : scripts) {
        std::string shown = folder(script, false), every = folder(script, true);
        std::vector<std::string> shots;
        for (const auto& e : fs::directory_iterator(shown))
            if (e.path().extension() == ".png") shots.push_back(e.path().filename().string());
        // A script without a screenshot would have no pictures to compare, so each one must take
        // at least one.
        EXPECT_FALSE(shots.empty()) << script;
        for (const auto& shot : shots) {
            std::string a = read(shown + "/" + shot), b = read(every + "/" + shot);
            // read() gives an empty string for a missing file, so the check for content keeps two
            // unreadable pictures from passing as equal.
            EXPECT_TRUE(!a.empty() && a == b) << script.filename() << ": " << shot << " differs";
        }
        // The trace lines carry times, so the two runs must agree on when things happened as well
        // as on what happened.
        EXPECT_EQ(read(shown + "/trace.jsonl"), read(every + "/trace.jsonl")) << script;
    }
}
