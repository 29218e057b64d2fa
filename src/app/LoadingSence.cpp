#include "app/LoadingSence.h"

#include <cstdio>
#include <filesystem>
#include <future>

#include "app/BaseSence.h"
#include "app/screens.h"
#include "app/sounds.h"
#include "platform/audio/audio.h"
#include "platform/core/director.h"
#include "platform/core/fit.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "platform/engine.h"
#include "platform/render/texture_cache.h"
#include "platform/storage/files.h"
#include "platform/storage/sqlite_file.h"
#include "platform/storage/text_table.h"

int LoadingSence::objNum = 3;

namespace {

constexpr char kBackground[] = "menubg.png";

const char* const kSinglePictures[] = {
    "btn_exit.png",
    "btn_fallback.png",
    "btn_main.png",
    "btn_next.png",
    "btn_prev.png",
    "btn_retry.png",
    "btn_sound_close.png",
    "btn_sound_open.png",
    "btn_start.png",
    "btn_start1.png",
    "ball.png",
    "ball_selected.png",
    "game_bushu.png",
    "game_gate.png",
    "game_jilu.png",
    "game_time.png",
    "game_star.png",
    "game_top.png",
    "game_top_small.png",
    "gatebg.png",
    "menubg.png",
    "progess.png",
    "progessbg.png",
    "resultbg.png",
    "resultbg_fail.png",
    "resultbg_finish.png",
    "resultbg_success.png",
    "sunshine.png",
    "yszc_bg.png",
    "yszc_btn_cancel.png",
    "yszc_btn_ok.png",
    "yszc_showbtn1.png",
    "yszc_showbtn2.png",
    "yszc_blackbg.png",
    "yszc_btn_back.png",
    "yszc_btn_second_exit.png",
    "yszc_btn_second_ok.png",
    "yszc_btn_second_base.png",
};

struct Series {
    const char* prefix;
    int count;
};
const Series kNumberedPictures[] = {
    {"bigboom_", 3}, {"fog_", 4}, {"firework", 6}, {"title_", 8}, {"gatebg_", 3},
};

}  // namespace

std::shared_ptr<plat::Scene> LoadingSence::createScene() { return app::sceneWith<LoadingSence>(); }

std::shared_ptr<LoadingSence> LoadingSence::create() { return app::createLayer<LoadingSence>(); }

std::vector<std::string> LoadingSence::preloadedPictures() {
    std::vector<std::string> names(std::begin(kSinglePictures), std::end(kSinglePictures));
    char name[255];
    for (const Series& s : kNumberedPictures)
        for (int i = 1; i <= s.count; ++i) {
            std::snprintf(name, sizeof name, "%s%d%s", s.prefix, i, ".png");
            names.emplace_back(name);
        }
    return names;
}

// No random seed, music, listeners or tick here: the back key does nothing while loading.
// The pictures are asked for first, so that they decode while the texts are laid out.
bool LoadingSence::init() {
    win_ = plat::winSize();
    texts_ = &plat::texts();
    requestPictures();
    addLabel(texts_->get("loading"), 55);
    progress_ = addLabel(percentText(), 48);
    addBackground();
    plat::audio().preloadEffect(sound::kClick);
    return true;
}

// The background shows at once: it is taken from the batch here, decoded on this thread if no
// decoder has begun it, and its answer still counts when it comes.
void LoadingSence::addBackground() {
    plat::textures().addImage(kBackground);
    auto* bg = add(plat::Sprite::createFromCache(kBackground), -1);
    plat::fit::place(*bg, win_, 50, 50, 1);
}

plat::Label* LoadingSence::addLabel(const std::string& text, float py) {
    auto* label =
        add(plat::Label::create(text, "Arial", 30, {}, plat::HAlign::Left, plat::VAlign::Top));
    plat::fit::place(*label, win_, 50, py, 1);
    return label;
}

// Cached or missing pictures are answered during the request, so the count may move before the
// scene first draws. The pictures are asked for in one batch, so that the decoders start on the
// largest.
void LoadingSence::requestPictures() {
    auto names = preloadedPictures();
    total_ = static_cast<int>(names.size());
    loaded_ = 0;
    std::weak_ptr<plat::Node> self = shared_from_this();
    plat::textures().addImagesAsync(
        names,
        [self](plat::TexturePtr t) {
            if (auto layer = self.lock()) static_cast<LoadingSence&>(*layer).loadingCallBack(t);
        },
        self);
}

void LoadingSence::loadingCallBack(plat::TexturePtr /*texture*/) {
    ++loaded_;
    showPercent();
    if (loaded_ != total_) return;
    // Every answer may arrive while the scene is still being built (all pictures cached or
    // missing); the menu then follows as soon as this scene runs.
    if (isRunning())
        handOver();
    else
        handOverDue_ = true;
}

std::string LoadingSence::percentText() const {
    int percent = static_cast<int>(static_cast<float>(loaded_) / static_cast<float>(total_) * 100);
    char text[255];
    std::snprintf(text, sizeof text, "%d%%", percent);
    return text;
}

// Answers given while the pictures are asked for come before the label exists; it starts at
// the count they reached.
void LoadingSence::showPercent() {
    if (progress_) progress_->setString(percentText());
}

void LoadingSence::onEnter() {
    plat::Layer::onEnter();
    if (handOverDue_) handOver();
}

namespace {
std::shared_future<void>& databaseThread() {
    static std::shared_future<void> ended;
    return ended;
}
}  // namespace

// Without a thread the database is placed here and now. The promise is also broken, and so kept,
// when the thread's work is dropped unrun.
void LoadingSence::handOver() {
    handOverDue_ = false;
    screens::toMenu(plat::Transition::None);
    auto ended = std::make_shared<std::promise<void>>();
    databaseThread() = ended->get_future().share();
    if (!plat::startDetached([files = plat::files(), ended] {
            preDBThread(files);
            ended->set_value();
        }))
        preDBThread(plat::files());
}

void LoadingSence::waitForDatabase() {
    if (databaseThread().valid()) databaseThread().wait();
}

// A sound copy is never replaced; a damaged one (garbage, cut short, empty) is copied anew, and
// anything else in its place (a folder) is moved aside first.
void LoadingSence::preDBThread(plat::Files files) {
    const std::string path = files.writablePath() + kDatabase;
    if (isFileExistInWritablePath(files, kDatabase) &&
        plat::isSoundSqliteFile(path, {"t_shici", "t_author"}))
        return;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        std::filesystem::rename(path, path + ".damaged", ec);
    copyFileToWritablePath(files, kDatabase);
}

bool LoadingSence::isFileExistInWritablePath(const plat::Files& files, const std::string& name) {
    return files.isFileExist(files.writablePath() + name);
}

bool LoadingSence::copyFileToWritablePath(const plat::Files& files, const std::string& name) {
    const std::string asset = files.fullPathForFilename(name);
    return !asset.empty() && files.copyFile(asset, files.writablePath() + name);
}
