#pragma once

#include <memory>
#include <string>

#include "app/BaseSence.h"
#include "app/VoicePlayer.h"
#include "platform/core/label.h"
#include "poems/PoemResults.h"
#include "poems/ResourcesDbSqliteManager.h"

namespace plat {
class Button;
class ScrollView;
class Sprite;
class Widget;
enum class TouchEventType;
}  // namespace plat
class SliderEx;

// One poem: title, author and text, four tabs (translation, notes, appreciation, author) and the
// reading of the poem with the player bar. Previous, next and the play mode that goes on walk the
// results of the last search, which the scene runs again from the settings; back returns to the
// search scene.
class Game630DetailSence : public BaseSence {
  public:
    static constexpr int kTabs = 4;

    static int shiCiId;  // the poem shown
    static std::shared_ptr<plat::Scene> createScene(int id);
    static std::shared_ptr<Game630DetailSence> create();

    // Font size of a title of `bytes` UTF-8 bytes; the longest titles also wrap in a box.
    static float titleFontSize(size_t bytes);
    static bool titleWraps(size_t bytes);

    // The poems matching every non-empty input, in ascending id order.
    PoemResults searchFromDb(const std::string& author, const std::string& title,
                             const std::string& verse);
    void playVoice() { voice_->playVoice(); }
    void pauseVoice() { voice_->pauseVoice(); }
    void resumeVoice() { voice_->resumeVoice(); }
    void stopVoice() { voice_->stopVoice(); }
    void onTypeButtonClicked(plat::Widget* sender, plat::TouchEventType type);
    void updateDesLabel(int tab);
    void changeToNextSence();
    void changeToPrevSence();
    void updateTimeLabel(float current, float total) { voice_->updateTimeLabel(current, total); }
    void keyback() override;
    static void string_replace(std::string& text, const std::string& from, const std::string& to);

    VoicePlayer& voice() { return *voice_; }
    plat::Label* poemLabel() const { return poemText_.label; }
    plat::Label* tabLabel() const { return tabText_.label; }
    plat::ScrollView* poemArea() const { return poemText_.view; }
    plat::ScrollView* tabArea() const { return tabText_.view; }

  protected:
    void buildElements() override;
    float tickInterval() const override { return 0.1f; }
    void tick(float) override { voice_->tick(); }
    void touchBegan(const plat::Touch& t) override;

  private:
    struct Poem {
        std::string filename, title, name, content, yiwen, zhushi, shangxi, jianjie;
    };
    struct TextArea {
        plat::ScrollView* view = nullptr;
        plat::Label* label = nullptr;
        float minHeight = 0;  // the artwork's content height, in window pixels
    };
    void loadPoem();
    void addTitle();
    plat::Label* addText(const std::string& s, float size, float px, float py);
    TextArea addTextArea(plat::Size view, plat::Size content, float px, float py, float fontSize,
                         plat::Size box, plat::HAlign h);
    void showText(const TextArea& area, const std::string& text);
    void addTabs();
    void selectTab(int tab);
    void addPlayerBar();
    void clickSound() const;
    void openPlayModeScene();
    void backToSearch();
    // Walks the stored search: `step` picks the new 1-based position from the stored one and
    // the number of rows.
    void changeToStoredResult(int (*step)(int stored, int count));

    ResourcesDbSqliteManager db_;
    Poem poem_;
    TextArea poemText_, tabText_;
    plat::Button* tabs_[kTabs] = {};
    SliderEx* slider_ = nullptr;
    plat::Label* timeLabel_ = nullptr;
    plat::Sprite *playPause_ = nullptr, *back_ = nullptr, *previous_ = nullptr, *next_ = nullptr,
                 *playMode_ = nullptr;
    std::unique_ptr<VoicePlayer> voice_;
};
