// The settings store: types, defaults, persistence and survival of a killed process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <thread>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>

#include "platform/storage/settings.h"
#include "support/scene_harness.h"
#include "support/small_fs.h"

using plat::Settings;
using plimo::test::SmallFileSystem;
using plimo::test::TempDir;

// The values are written inside an inner scope, so the first Settings is destroyed before a second
// one opens the same file and has to find them there.
TEST(Settings, TypedValuesWithDefaultsSurviveReopening) {
    TempDir d;
    // The explicit length 7 keeps the zero byte: three UTF-8 bytes, the zero, three more. Without
    // it the string would end after the first character. The quote and SQL behind it would break a
    // statement built by pasting values together.
    const std::string tricky = std::string("诗\0句", 7) + "'; DROP TABLE settings;--";
    {
        Settings s(d / "s.sqlite");
        EXPECT_EQ(s.getInt("missing", 50), 50);
        EXPECT_TRUE(s.getBool("missing", true));
        EXPECT_EQ(s.getString("missing", "dflt"), "dflt");
        s.setBool("b", false);
        s.setInt("i", -2147483647 - 1);
        s.setString("s", tricky);
        s.setInt("i2", 7);
        s.setInt("i2", 8);  // overwritten, never duplicated
    }
    Settings s(d / "s.sqlite");
    EXPECT_FALSE(s.getBool("b", true));
    EXPECT_EQ(s.getInt("i", 0), -2147483647 - 1);
    EXPECT_EQ(s.getString("s", ""), tricky);
    EXPECT_EQ(s.getInt("i2", 0), 8);
    EXPECT_EQ(s.getInt("b", 42), 42) << "a value of another type reads as absent";
    // The four keys are b, i, s and i2. Asking for "missing" must not have stored its default, and
    // the second write to i2 must not have added a row.
    EXPECT_EQ(s.all().size(), 4u);
    EXPECT_NE(s.toJson().find("\"b\":false"), std::string::npos);
    EXPECT_NE(s.toJson().find("\"i2\":8"), std::string::npos);
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so a
// missing file shows up as a mismatch against non-empty contents.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A damaged file is kept under a name that says so, and a fresh store takes its place for good.
TEST(Settings, ADamagedFileIsMovedAsideAndANewStoreIsMade) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const std::string junk = "this is not a database";
    // The two kinds of damage differ in depth: the first is no SQLite file at all, the second is a
    // valid database whose settings table lacks the expected columns.
    const Case cases[] = {
        {"garbage", [&](const std::string& p) { std::ofstream(p) << junk; }},
        {"a table with other columns",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings(name TEXT, data BLOB)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        c.make(d / "s.sqlite");
        const std::string before = contentsOf(d / "s.sqlite");
        testing::internal::CaptureStderr();
        {
            Settings s(d / "s.sqlite");
            EXPECT_TRUE(s.setInt("x", 3));
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("s.sqlite.damaged"), std::string::npos) << err;
        EXPECT_TRUE(contentsOf(d / "s.sqlite.damaged") == before) << "kept byte for byte";
        // This opens the file after the first store is gone, so the 3 must come from the
        // replacement on disk and not from values held in memory.
        Settings again(d / "s.sqlite");
        EXPECT_EQ(again.getInt("x", 0), 3) << "saving works again after a restart";
    }
}

// A store on a folder that cannot be written still gives the user's saved values.
TEST(Settings, ValuesAreReadFromAStoreThatCannotBeWritten) {
    struct Case {
        const char* what;
        bool rollbackJournal;  // a file never switched to WAL
        bool killed;           // the last writer was killed, leaving its WAL behind
    };
    // Each case leaves the same saved value behind by a different route, and the writer is closed
    // or dead before the file system turns read-only.
    for (const Case c : {Case{"WAL", false, false}, Case{"rollback journal", true, false},
                         Case{"WAL left by a killed process", false, true}}) {
        SCOPED_TRACE(c.what);
        SmallFileSystem fs(1 << 20);
        // GTEST_SKIP returns from the test body, so the remaining cases are skipped too.
        if (!fs.mounted()) GTEST_SKIP() << "cannot mount a file system here";
        const std::string path = fs / "s.sqlite";
        if (c.rollbackJournal) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            // SQLite uses a rollback journal unless told otherwise, so a table made by hand stays
            // out of WAL mode. The row is read back through getString, so its kind must be the one
            // the store gives to strings.
            sqlite3_exec(
                db,
                "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
                "INSERT INTO settings VALUES('user_id', 2, '1234561700000000')",
                nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else if (c.killed) {
            pid_t child = fork();
            if (child == 0) {
                Settings s(path);
                s.setString("user_id", "1234561700000000");
                // SIGKILL cannot be caught, so no destructor runs and the database is never closed
                // properly, which leaves the WAL file in place.
                kill(getpid(), SIGKILL);
            }
            waitpid(child, nullptr, 0);
        } else {
            // The temporary is destroyed at the end of this statement, so the store is closed
            // before the switch to read-only.
            Settings(path).setString("user_id", "1234561700000000");
        }
        ASSERT_TRUE(fs.makeReadOnly());
        testing::internal::CaptureStderr();
        Settings s(path);
        EXPECT_EQ(s.getString("user_id", ""), "1234561700000000");
        EXPECT_FALSE(s.setInt("user_selectedd_percent", 20)) << "the failed write is reported";
        EXPECT_FALSE(s.setInt("user_selectedd_percent", 30));
        EXPECT_EQ(s.getInt("user_selectedd_percent", 0), 30) << "kept for the session";
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
        // The first line break must be the last character, which means exactly one line for two
        // failed writes. With no output both sides would be npos, so the check above is the one
        // that catches silence.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "said once: " << err;
    }
}

TEST(Settings, WritesOnAFullDiskFailVisiblyAndLoseNothingSaved) {
    SmallFileSystem fs(256 << 10);
    if (!fs.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    Settings s(fs / "s.sqlite");
    ASSERT_TRUE(s.setString("user_id", "1234561700000000"));
    fs.fill();
    testing::internal::CaptureStderr();
    int failed = 0;
    // Some of the 50 writes may still fit into space the files already own, so the test asks only
    // that at least one fails.
    for (int i = 0; i < 50; ++i)
        failed += !s.setString("text" + std::to_string(i), std::string(4000, 'x'));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GT(failed, 0);
    EXPECT_NE(err.find("cannot save"), std::string::npos) << err;
    EXPECT_EQ(s.getString("text49", ""), std::string(4000, 'x')) << "kept for the session";
    // Removing the filler frees space again before a second store opens the file, while the first
    // is still open.
    std::filesystem::remove(fs / "filler");
    Settings reopened(fs / "s.sqlite");
    EXPECT_EQ(reopened.getString("user_id", ""), "1234561700000000");
}

TEST(Settings, WithNoFileAtAllTheSessionStillWorks) {
    SmallFileSystem fs(64 << 10);
    if (!fs.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    ASSERT_TRUE(fs.makeReadOnly());
    testing::internal::CaptureStderr();
    Settings s(fs / "s.sqlite");
    EXPECT_FALSE(s.setBool("isSoundOpen", false));
    // The default is the opposite of the value set, so false can come only from the session's own
    // copy.
    EXPECT_FALSE(s.getBool("isSoundOpen", true));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open"), std::string::npos);
}

// A few hundred processes killed at random moments while writing: every write that returned is
// there afterwards, and the value pairs written together are never torn apart.
TEST(Settings, EveryCompletedWriteSurvivesAKilledProcess) {
    TempDir d;
    const std::string path = d / "s.sqlite";
    // The fixed seed repeats the same sequence of kill points in every run, though process timing
    // still varies.
    std::mt19937 random(7);
    int before = 0;  // the counter the previous round left
    for (int round = 0; round < 300; ++round) {
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipefd[0]);
            Settings s(path);
            // The child carries on from the stored counter and has no exit of its own; the loop
            // ends by the kill or by a failed pipe write. The order matters: counter, then text,
            // then the report, so the text can lag the counter by one but never lead it.
            for (int i = s.getInt("counter", 0) + 1;; ++i) {
                s.setInt("counter", i);
                s.setString("text", std::string(static_cast<size_t>(i % 500), 'x'));
                // Tell the parent which writes have returned.
                if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must drop its copy of the write end, or the draining read below would never
        // see end of file once the child is dead.
        close(pipefd[1]);
        // The range is 0 to 5. With 0 the child is killed without waiting for any report, perhaps
        // before it has written anything.
        const int writesBeforeKill = static_cast<int>(random() % 6);
        int last = 0, got = 0;
        for (int n = 0; n < writesBeforeKill && read(pipefd[0], &got, sizeof got) == sizeof got;
             ++n)
            last = got;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        while (read(pipefd[0], &got, sizeof got) == sizeof got)
            last = got;  // reported before the kill
        close(pipefd[0]);

        Settings s(path);
        int counter = s.getInt("counter", 0);
        // Reported counters start at 1, so 0 means no report arrived this round and the previous
        // round's counter is the lower bound.
        const int returned = last ? last : before;
        ASSERT_GE(counter, returned) << "round " << round;
        // One extra is allowed because the kill can land between storing the counter and reporting
        // it: with 7 as the last report, the store may hold 7 or 8.
        ASSERT_LE(counter, returned + 1) << "round " << round;
        before = counter;
        size_t len = s.getString("text", "").size();
        // With counter 501 the length may be 1, or 0 if the child died before the matching text
        // was stored.
        ASSERT_TRUE(len == static_cast<size_t>(counter % 500) ||
                    len == static_cast<size_t>((counter - 1) % 500) || counter == 0)
            << "round " << round
            << ": the string is from the last write or the one before: " << len;
    }
}
