// The poem search scene on the full-corpus database against the sqlite3 command-line tool running
// the LIKE query on the same library without its search index, and the heap the scene holds
// against the most it used while it was built.
//
// Targets: every input empty at most 0.1 of the tool's time, a verse of one character at most
// 0.3, of three characters at most 0.05 (counter "vs_cli"); the heap's peak during the scene's
// creation at most 1.5 times what the scene holds afterwards (counter "peak_per_held").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/storage/settings.h"
#include "poems/Game630SearchSence.h"
#include "poems/PoemSearch.h"

extern char** environ;

// ---- heap in use, counted for every allocation of the process

// The allocator stays glibc's; these wrappers count the bytes of every block that is live, so
// that the most the heap held during a stretch can be read. (Not with a sanitizer, which brings
// its own allocator.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define PLIMO_COUNTS_HEAP 1
extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace heap {
constinit std::atomic<int64_t> live{0};
constinit std::atomic<int64_t> peak{0};

void add(int64_t bytes) {
    const int64_t now = live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    int64_t high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}
int64_t sizeOf(void* p) { return p ? static_cast<int64_t>(malloc_usable_size(p)) : 0; }
void* counted(void* p) {
    add(sizeOf(p));
    return p;
}
}  // namespace heap

extern "C" {
void* malloc(size_t n) { return heap::counted(__libc_malloc(n)); }
void* calloc(size_t n, size_t size) { return heap::counted(__libc_calloc(n, size)); }
void free(void* p) {
    heap::add(-heap::sizeOf(p));
    __libc_free(p);
}
void* realloc(void* p, size_t n) {
    const int64_t before = heap::sizeOf(p);
    void* moved = __libc_realloc(p, n);
    if (!moved) {
        if (n == 0) heap::add(-before);  // freed
        return moved;
    }
    if (moved == p) {
        heap::add(heap::sizeOf(moved) - before);
    } else {
        heap::add(heap::sizeOf(moved));  // both blocks lived for a moment
        heap::add(-before);
    }
    return moved;
}
void* memalign(size_t alignment, size_t n) { return heap::counted(__libc_memalign(alignment, n)); }
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n) {
    void* p = memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t n) { return memalign(4096, n); }
void* pvalloc(size_t n) { return memalign(4096, (n + 4095) / 4096 * 4096); }
}
#endif

namespace {

namespace fs = std::filesystem;

// PLIMO_FULL_CORPUS_DB, or the one the build target assets_full_corpus makes.
std::string corpusPath() {
    if (const char* p = std::getenv("PLIMO_FULL_CORPUS_DB")) return p;
    return std::string(PLIMO_BINARY_DIR) + "/full_corpus/gushici.db";
}

// The same library as the poem tables alone, made once beside the full corpus: what a database
// without the search index holds.
const std::string& withoutIndexPath() {
    static const std::string path = [] {
        const fs::path corpus = corpusPath();
        const fs::path plain = corpus.parent_path() / "gushici_without_index.db";
        if (fs::exists(plain) && fs::last_write_time(plain) > fs::last_write_time(corpus))
            return plain.string();
        const fs::path scratch = plain.string() + ".tmp";
        fs::copy_file(corpus, scratch, fs::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        const bool done =
            sqlite3_open(scratch.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db,
                         "drop table if exists t_shici_grams; drop table if exists t_shici_order;"
                         "vacuum;",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (done) fs::rename(scratch, plain);
        return done ? plain.string() : std::string();
    }();
    return path;
}

// A headless engine with a writable folder of its own.
plat::Engine* engine() {
    static std::unique_ptr<plat::Engine> e = [] {
        const fs::path data = fs::temp_directory_path() / "plimo-bench-poems";
        fs::remove_all(data);
        fs::create_directories(data);
        plat::EngineOptions o;
        o.assetsDir = PLIMO_TEST_ASSETS;
        o.dataDir = data.string();
        std::string error;
        return plat::Engine::create(o, error);
    }();
    return e.get();
}

// A link to `database` as the poem database of the writable folder.
void useDatabase(const std::string& database) {
    const fs::path link = fs::temp_directory_path() / "plimo-bench-poems" / "gushici.db";
    fs::remove(link);
    fs::create_symlink(fs::absolute(database), link);
}

bool ready(benchmark::State& state) {
    if (!fs::exists(corpusPath())) {
        state.SkipWithError(("no full-corpus poem database at " + corpusPath() +
                             ": configure with -DPLIMO_FULL_CORPUS=ON and build assets_full_corpus")
                                .c_str());
        return false;
    }
    // Without its pictures a list item has no size, and the list would build a hundred of them.
    if (!fs::exists(fs::path(PLIMO_TEST_ASSETS) / "game630_search_listitembg.png")) {
        state.SkipWithError("the built assets are missing: build the target assets");
        return false;
    }
    if (withoutIndexPath().empty()) {
        state.SkipWithError("could not copy the full corpus without its index");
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

// The LIKE query as the scene's search writes it, with the patterns written into the text for the
// tool, which has no parameters to bind.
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
    std::string db = withoutIndexPath();
    char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>("-readonly"), db.data(),
                    const_cast<char*>(sql.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sqlite3", &files, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&files);
}

double secondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The tool's time for the query of `verse`: the median of five runs.
double cliSeconds(const std::string& verse) {
    const std::string sql = cliSql(verse);
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(secondsOf([&] { runCli(sql); }));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// More rows than the list shows at once.
constexpr size_t kScreenRows = 12;

Game630SearchSence* layerOf(const std::shared_ptr<plat::Scene>& scene) {
    return dynamic_cast<Game630SearchSence*>(scene->children().front().get());
}

// The scene on the indexed library, or on the one without the index; "vs_cli" is its mean time
// over the tool's.
void SearchScene(benchmark::State& state, const std::string& verse, bool indexed) {
    if (!ready(state)) return;
    useDatabase(indexed ? corpusPath() : withoutIndexPath());
    storeVerse(verse);
    layerOf(Game630SearchSence::createScene());  // the shared pictures into the texture cache
    size_t rows = 0;
    double seconds = 0;
    for (auto _ : state) {
        seconds += secondsOf([&] {
            auto scene = Game630SearchSence::createScene();
            rows = layerOf(scene)->searchResults().size();
            benchmark::DoNotOptimize(scene);
        });
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["vs_cli"] =
        seconds / static_cast<double>(state.iterations()) / cliSeconds(verse);
}

// The search alone, as the scene runs it: the results and the rows of a first screen.
void Search(benchmark::State& state, const std::string& verse) {
    if (!ready(state)) return;
    useDatabase(corpusPath());
    ResourcesDbSqliteManager db;
    size_t rows = 0;
    double seconds = 0;
    for (auto _ : state) {
        seconds += secondsOf([&] {
            PoemResults found = poem_search::find(db, "", "", verse);
            for (size_t i = 0; i < std::min<size_t>(found.size(), kScreenRows); ++i)
                benchmark::DoNotOptimize(found.row(i));
            rows = found.size();
        });
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["vs_cli"] =
        seconds / static_cast<double>(state.iterations()) / cliSeconds(verse);
}

void Sqlite3Cli(benchmark::State& state, const std::string& verse) {
    if (!ready(state)) return;
    const std::string sql = cliSql(verse);
    for (auto _ : state) runCli(sql);
}

// Heap held by a search scene on the indexed library once it is built, the most its creation used
// above what was in use before, and the most SQLite used meanwhile (its connection, page cache
// and statements, gone when the database is closed).
void SearchSceneMemory(benchmark::State& state, [[maybe_unused]] const std::string& verse) {
    if (!ready(state)) return;
#ifdef PLIMO_COUNTS_HEAP
    useDatabase(corpusPath());
    storeVerse(verse);
    layerOf(Game630SearchSence::createScene());
    double held = 0, peak = 0, sqlitePeak = 0;
    for (auto _ : state) {
        const int64_t before = heap::live.load();
        heap::peak.store(before);
        sqlite3_int64 used = 0, high = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &high, 1);
        auto scene = Game630SearchSence::createScene();
        held = static_cast<double>(heap::live.load() - before);
        peak = static_cast<double>(heap::peak.load() - before);
        sqlite3_int64 after = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &after, &high, 0);
        sqlitePeak = static_cast<double>(high - used);
        benchmark::DoNotOptimize(scene);
    }
    state.counters["held_bytes"] = held;
    state.counters["peak_bytes"] = peak;
    state.counters["sqlite_peak_bytes"] = sqlitePeak;  // of that peak, SQLite's own at most
    state.counters["peak_per_held"] = held > 0 ? peak / held : 0;
#else
    state.SkipWithError("the heap is not counted with a sanitizer");
#endif
}

constexpr auto kMs = benchmark::kMillisecond;

BENCHMARK_CAPTURE(SearchScene, every_input_empty, std::string(), true)->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(Sqlite3Cli, every_input_empty, std::string())->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(SearchScene, one_character_verse, std::string("月"), true)
    ->Unit(kMs)
    ->UseRealTime();
BENCHMARK_CAPTURE(Sqlite3Cli, one_character_verse, std::string("月"))->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(SearchScene, two_character_verse, std::string("明月"), true)
    ->Unit(kMs)
    ->UseRealTime();
BENCHMARK_CAPTURE(SearchScene, three_character_verse, std::string("明月光"), true)
    ->Unit(kMs)
    ->UseRealTime();
BENCHMARK_CAPTURE(Sqlite3Cli, three_character_verse, std::string("明月光"))
    ->Unit(kMs)
    ->UseRealTime();
BENCHMARK_CAPTURE(SearchScene, one_character_verse_without_index, std::string("月"), false)
    ->Unit(kMs)
    ->UseRealTime();
BENCHMARK_CAPTURE(Search, every_input_empty, std::string())->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(Search, one_character_verse, std::string("月"))->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(Search, three_character_verse, std::string("明月光"))->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(SearchSceneMemory, every_input_empty, std::string())->Iterations(3)->Unit(kMs);
BENCHMARK_CAPTURE(SearchSceneMemory, one_character_verse, std::string("月"))
    ->Iterations(3)
    ->Unit(kMs);

}  // namespace
