// The poem search scene against the sqlite3 command-line tool running the same query on the same
// full-corpus database, and the memory the scene holds for a search that lists every poem.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/storage/settings.h"
#include "poems/Game630SearchSence.h"
#include "poems/PoemSearch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// PLIMO_FULL_CORPUS_DB, or the one the build target assets_full_corpus makes.
std::string corpusPath() {
    if (const char* p = std::getenv("PLIMO_FULL_CORPUS_DB")) return p;
    return std::string(PLIMO_BINARY_DIR) + "/full_corpus/gushici.db";
}

// A headless engine whose writable folder holds (a link to) the full-corpus database.
plat::Engine* engine() {
    static std::unique_ptr<plat::Engine> e = [] {
        const fs::path data = fs::temp_directory_path() / "plimo-bench-poems";
        fs::remove_all(data);
        fs::create_directories(data);
        fs::create_symlink(fs::absolute(corpusPath()), data / "gushici.db");
        plat::EngineOptions o;
        o.assetsDir = PLIMO_TEST_ASSETS;
        o.dataDir = data.string();
        std::string error;
        return plat::Engine::create(o, error);
    }();
    return e.get();
}

bool ready(benchmark::State& state) {
    if (!fs::exists(corpusPath())) {
        state.SkipWithError(("no full-corpus poem database at " + corpusPath() +
                             ": configure with -DPLIMO_FULL_CORPUS=ON and build assets_full_corpus")
                                .c_str());
        return false;
    }
    if (!engine()) {
        state.SkipWithError("no headless engine");
        return false;
    }
    return true;
}

void storeVerse(const std::string& verse) {
    auto& s = plat::settings();
    s.setString("game630_userInput_author", "");
    s.setString("game630_userInput_shiming", "");
    s.setString("game630_userInput_shiju", verse);
    s.setInt("game630_userSelectItemIndex", 1);
}

// An SQL string literal of `text`, its quotes doubled.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The search as the scene runs it, with the patterns written into the text for the tool, which
// has no parameters to bind.
std::string cliSql(const std::string& verse) {
    poem_search::Query q = poem_search::build("", "", verse);
    size_t at = 0;
    for (const auto& p : q.params) {
        at = q.sql.find('?', at);
        const std::string literal = quoted(p);
        q.sql.replace(at, 1, literal);
        at += literal.size();
    }
    return q.sql + ";";
}

void runCli(const std::string& sql) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    std::string db = corpusPath();
    char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>("-readonly"), db.data(),
                    const_cast<char*>(sql.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sqlite3", &files, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&files);
}

void SearchScene(benchmark::State& state, const std::string& verse) {
    if (!ready(state)) return;
    storeVerse(verse);
    size_t rows = 0;
    for (auto _ : state) {
        auto scene = Game630SearchSence::createScene();
        auto* layer = dynamic_cast<Game630SearchSence*>(scene->children().front().get());
        rows = layer->searchResults().size();
        benchmark::DoNotOptimize(scene);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void Sqlite3Cli(benchmark::State& state, const std::string& verse) {
    if (!ready(state)) return;
    const std::string sql = cliSql(verse);
    for (auto _ : state) runCli(sql);
}

// Heap held by a search scene that lists every poem, against the bytes of the three columns.
void SearchSceneMemory(benchmark::State& state) {
    if (!ready(state)) return;
    storeVerse("");
    double held = 0, raw = 0, packed = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        auto scene = Game630SearchSence::createScene();
        const size_t after = mallinfo2().uordblks;
        auto* layer = dynamic_cast<Game630SearchSence*>(scene->children().front().get());
        held = static_cast<double>(after - before);
        raw = static_cast<double>(layer->searchResults().textBytes());
        packed = static_cast<double>(layer->searchResults().heldBytes());
    }
    state.counters["scene_heap_bytes"] = held;
    state.counters["result_text_bytes"] = raw;
    state.counters["packed_result_bytes"] = packed;
    state.counters["heap_per_text_byte"] = raw > 0 ? held / raw : 0;
}

BENCHMARK_CAPTURE(SearchScene, every_input_empty, std::string())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Sqlite3Cli, every_input_empty, std::string())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SearchScene, one_character_verse, std::string("月"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Sqlite3Cli, one_character_verse, std::string("月"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(SearchSceneMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
