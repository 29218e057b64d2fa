/*
 * Tests the loading scene from app start to the menu, and the placing of the poem database in the
 * writable folder. The scene tests launch the app inside a SceneHarness, step it frame by frame
 * and read the percentage label and the recorded scene events. The placement tests call
 * preDBThread directly with two temporary folders, one searched for the asset and one written to,
 * then compare file bytes and names. The last tests run both together, with the database copied
 * while the app is running. Shell state is process-wide, so it is reset before each app start.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/LoadingSence.h"
#include "app/screens.h"
#include "app/shell_support.h"
#include "platform/core/label.h"
#include "platform/storage/files.h"

namespace plimo::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void spit(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// Returns the number of rows in t_shici, or -1 when the file cannot be opened or the query fails,
// so a failure cannot pass for an empty table.
int poemCount(const std::string& database) {
    sqlite3* db = nullptr;
    int count = -1;
    // Opening read-only without the create flag makes a missing file an error instead of leaving a
    // new empty database behind.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "SELECT count(*) FROM t_shici",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &count, nullptr);
    // SQLite can hand out a handle even when opening fails, so the close is unconditional; closing
    // a null handle does nothing.
    sqlite3_close(db);
    return count;
}

class LoadingSenceTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { resetShellState(); }
};

// With every picture, and with none at all: the percentage climbs, reads 100 % only once the
// last picture has been answered, and the menu follows at once without a transition.
TEST_P(LoadingSenceTest, ShowsOneHundredPercentExactlyAtTheHandOver) {
    HarnessOptions options;
    options.assetsDir = GetParam();
    SceneHarness h(options);
    // The delegate is a temporary that is gone after this statement; the harness alone drives the
    // frames from here on.
    AppDelegate().applicationDidFinishLaunching();
    ASSERT_EQ(h.runningName(), "LoadingSence");
    auto labels = h.labelsContaining("%");
    ASSERT_EQ(labels.size(), 1u);
    plat::Label* label = labels.front();
    // Shares ownership of the label, because its text is still read after the menu has replaced
    // the loading scene that held it.
    std::shared_ptr<plat::Node> keep = label->shared_from_this();

    // What the label reads after each frame at whose end the loading scene still runs.
    std::vector<int> seen;
    // The frame limit turns a loading scene that never finishes into a failed check instead of a
    // hang. The short sleep gives the loading threads real time between frames.
    for (int frame = 0; frame < 4000; ++frame) {
        h.frames(1);
        // Leaving before the push keeps the hand-over frame out of the list, so a 100 first shown
        // in that frame is allowed.
        if (h.runningName() != "LoadingSence") break;
        // stoi stops at the percent sign, so "37%" gives 37.
        seen.push_back(std::stoi(label->string()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(label->string(), "100%");
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_LT(seen[i], 100) << "100 % shown before the hand-over";
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    ASSERT_EQ(h.runningName(), "MenuSence");
    // One more frame runs before the trace is read, and its last scene event must be the change to
    // the menu.
    h.frames(1);
    auto scenes = h.trace("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back().get("transition"), "none");
}

// The name generator is needed because a test name may hold only letters, digits and underscores,
// which rules out a folder path or an empty string.
INSTANTIATE_TEST_SUITE_P(Assets, LoadingSenceTest,
                         ::testing::Values(std::string(PLIMO_TEST_ASSETS), std::string()),
                         [](const auto& p) { return p.param.empty() ? "none" : "all"; });

TEST(LoadingSenceList, AsksForTheSixtyTwoSharedPicturesOnce) {
    auto names = LoadingSence::preloadedPictures();
    EXPECT_EQ(names.size(), 62u);
    EXPECT_EQ(names.front(), "btn_exit.png");
    EXPECT_EQ(names.back(), "gatebg_3.png");
    EXPECT_NE(std::find(names.begin(), names.end(), "firework6.png"), names.end());
    // Sorting puts equal names side by side, where adjacent_find sees them. It comes after the
    // checks of the first and last name, which depend on the original order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// The database thread's body, run on the test's thread against a writable folder of its own.
class DatabasePlacement : public ::testing::Test {
  protected:
    // Each test starts with the asset in place and an empty data folder; asset_ keeps the asset's
    // bytes for comparison even if a test later removes or overwrites the file.
    void SetUp() override {
        files_.addSearchPath(assets_.path());
        files_.setWritablePath(data_.path());
        asset_ = poemDatabase(assets_ / "gushici.db", "the library");
    }
    // A small database with the poem tables, its bytes marked by `mark`.
    static std::string poemDatabase(const std::string& path, const std::string& mark) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // The mark goes between single quotes in the SQL, so it must not contain one itself.
        std::string sql =
            "CREATE TABLE t_author(id INTEGER PRIMARY KEY, d_name TEXT);"
            "CREATE TABLE t_shici(id INTEGER PRIMARY KEY, d_title TEXT);"
            "INSERT INTO t_shici(d_title) VALUES('" +
            mark + "')";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return slurp(path);
    }
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data_.path()))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets the result be compared with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Declared before files_, so the two folders are destroyed after the object that refers to
    // them.
    TempDir assets_, data_;
    plat::Files files_;
    std::string asset_;
};

TEST_F(DatabasePlacement, CopiesTheAssetWhenMissing) {
    LoadingSence::preDBThread(files_);
    EXPECT_TRUE(slurp(data_ / "gushici.db") == asset_);
    EXPECT_EQ(dataFiles(), std::vector<std::string>{"gushici.db"});
}

// The copy runs in a child process that the kernel kills (SIGXFSZ) once it has written half the
// database: no file under the real name is left, and the next start copies it in full.
TEST_F(DatabasePlacement, ACopyKilledHalfWayLeavesNoDatabase) {
    // One mebibyte, 1048576 bytes, so the limit set in the child is 524288 bytes.
    const std::string big(1 << 20, 'p');
    spit(assets_ / "gushici.db", big);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limits bind only the child. The core limit of zero keeps the fatal signal from
        // leaving a core dump.
        rlimit noCore{0, 0}, half{big.size() / 2, big.size() / 2};
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &half);
        LoadingSence::preDBThread(files_);
        // Reached only if the copy survives the limit. It ends the child at once, so that no
        // second process goes on through the test runner, and the parent then sees a normal exit
        // and fails the signal check.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the copy was not killed";
    EXPECT_FALSE(fs::exists(data_ / "gushici.db"));

    // The parent never had the size limit, so the same call can now write the whole file.
    LoadingSence::preDBThread(files_);
    EXPECT_EQ(slurp(data_ / "gushici.db"), big);
}

TEST_F(DatabasePlacement, ASoundDatabaseIsNeverReplaced) {
    // The different mark makes these bytes differ from asset_, so a replacement would show up in
    // the comparison.
    const std::string mine = poemDatabase(data_ / "gushici.db", "an older library");
    LoadingSence::preDBThread(files_);
    EXPECT_TRUE(slurp(data_ / "gushici.db") == mine);
    EXPECT_EQ(dataFiles(), std::vector<std::string>{"gushici.db"});
}

// Whatever stands in the database's place and is no sound poem database is replaced by a copy.
TEST_F(DatabasePlacement, ABrokenDatabaseIsCopiedAnew) {
    // `make` puts the bad entry at the given path; `after` lists, in sorted order, the names
    // expected in the data folder once preDBThread has run.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::vector<std::string> after;
    };
    const std::vector<std::string> alone{"gushici.db"};
    const Case cases[] = {
        {"garbage", [](const std::string& p) { spit(p, "not a database at all"); }, alone},
        {"empty", [](const std::string& p) { spit(p, ""); }, alone},
        {"cut short", [&](const std::string& p) { spit(p, asset_.substr(0, 1500)); }, alone},
        {"damaged pages",
         [&](const std::string& p) {
             std::string bad = asset_;
             // With SQLite's default page size of 4096 bytes, the first page with the header and
             // the schema stays intact and only the table pages are ruined. A look at the header
             // alone would not notice.
             for (size_t i = 4096; i < bad.size(); ++i) bad[i] = '\x5a';
             spit(p, bad);
         },
         alone},
        {"no poem tables",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         alone},
        {"a folder",
         [](const std::string& p) { fs::create_directories(p + "/inside"); },
         {"gushici.db", "gushici.db.damaged"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one data folder, so both names are cleared first. remove_all also takes
        // a folder with its contents and accepts a missing path.
        fs::remove_all(data_ / "gushici.db");
        fs::remove_all(data_ / "gushici.db.damaged");
        c.make(data_ / "gushici.db");
        LoadingSence::preDBThread(files_);
        EXPECT_TRUE(slurp(data_ / "gushici.db") == asset_);
        // Only the folder case expects a second entry: what stood in the way is kept there under
        // the .damaged name.
        EXPECT_EQ(dataFiles(), c.after);
    }
}

TEST_F(DatabasePlacement, MissingAssetWritesNothing) {
    fs::remove(assets_ / "gushici.db");
    LoadingSence::preDBThread(files_);
    EXPECT_TRUE(dataFiles().empty());
}

// End to end: the first start places the database in the writable folder.
TEST(LoadingSenceDatabase, FirstStartPlacesTheDatabase) {
    const std::string asset = std::string(PLIMO_TEST_ASSETS) + "/gushici.db";
    if (!fs::exists(asset)) GTEST_SKIP() << "no gushici.db among the built assets";
    resetShellState();
    SceneHarness h;
    ASSERT_TRUE(startApp(h));
    const std::string placed = h.dataDir() + "gushici.db";
    ASSERT_TRUE(runUntil(h, [&] { return fs::exists(placed); }));
    // The bytes are compared as soon as the name exists, so this also needs the file to be
    // complete from the moment it appears.
    EXPECT_EQ(slurp(placed), slurp(asset));
}

// A poem search opened right at the hand-over, while the database thread may still be copying,
// waits for the database and lists every poem.
TEST(LoadingSenceDatabase, ASearchOpenedAtTheHandOverListsEveryPoem) {
    const std::string asset = std::string(PLIMO_TEST_ASSETS) + "/gushici.db";
    if (!fs::exists(asset)) GTEST_SKIP() << "no gushici.db among the built assets";
    resetShellState();
    SceneHarness h;
    h.settings().setBool("isUserAgreeYszc", true);
    AppDelegate().applicationDidFinishLaunching();
    // Unlike runUntil, this loop neither sleeps nor runs an extra frame after the menu shows,
    // which leaves the copy as little time as possible before the search opens.
    for (int frame = 0; frame < 4000 && h.runningName() != "MenuSence"; ++frame) h.frames(1);
    ASSERT_EQ(h.runningName(), "MenuSence");
    screens::toGame630Search();
    h.wait(1.5);
    // The expected total is counted in the asset itself, so the test holds for any number of
    // poems.
    const std::string count = "共 " + std::to_string(poemCount(asset)) + " 首";
    EXPECT_EQ(h.labelsContaining(count).size(), 1u) << count;
}

}  // namespace
}  // namespace plimo::test
