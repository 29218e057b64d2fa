// The settings store: types, defaults, persistence and survival of a killed process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <thread>

#include "platform/storage/settings.h"
#include "support/scene_harness.h"

using plat::Settings;
using plimo::test::TempDir;

TEST(Settings, TypedValuesWithDefaultsSurviveReopening) {
    TempDir d;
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
    EXPECT_EQ(s.all().size(), 4u);
    EXPECT_NE(s.toJson().find("\"b\":false"), std::string::npos);
    EXPECT_NE(s.toJson().find("\"i2\":8"), std::string::npos);
}

TEST(Settings, AFileThatIsNotADatabaseIsKeptAndTheStoreStillWorks) {
    TempDir d;
    std::string junk = "this is not a database";
    { std::ofstream(d / "s.sqlite") << junk; }
    Settings s(d / "s.sqlite");
    s.setInt("x", 3);
    EXPECT_EQ(s.getInt("x", 0), 3);
    std::ifstream in(d / "s.sqlite");
    std::string back((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(back, junk);
}

TEST(Settings, EveryCompletedWriteSurvivesAKilledProcess) {
    TempDir d;
    std::string path = d / "s.sqlite";
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        Settings s(path);
        for (int i = 1;; ++i) {
            s.setInt("counter", i);
            s.setString("text", std::string(static_cast<size_t>(i % 500), 'x'));
            // Tell the parent which writes have returned.
            if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(pipefd[1]);
    int last = 0, got = 0;
    while (last < 200 && read(pipefd[0], &got, sizeof got) == sizeof got) last = got;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipefd[0], &got, sizeof got) == sizeof got) last = got;  // reported before the kill
    close(pipefd[0]);

    Settings s(path);
    int counter = s.getInt("counter", -1);
    EXPECT_GE(counter, last);
    EXPECT_LE(counter, last + 1);
    size_t len = s.getString("text", "?").size();
    EXPECT_TRUE(len == static_cast<size_t>(counter % 500) ||
                len == static_cast<size_t>((counter - 1) % 500))
        << "the string is from the last or the one before: " << len;
}
