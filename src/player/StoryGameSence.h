#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseSence.h"
#include "app/VoicePlayer.h"
#include "app/settings_keys.h"
#include "platform/core/director.h"
#include "platform/core/geometry.h"

class SliderEx;

// What tells the two story collections apart: sizes, names and places of their elements.
struct StoryCollection {
    struct Spot {
        float x, y;
    };
    enum class Panels { Stratagem, Introduction };

    int count;         // stories in the collection (and the wrap of previous / next)
    int* id;           // the collection's static story id
    std::string name;  // prefix of its pictures and text keys: "game631"
    setting::IntKey storedId, playType;
    std::string voice;  // folder and prefix of the voice tracks: "gushi_36ji/game631_"
    bool bottomBar;
    bool captionWithWords;  // "第 n 计" from text keys, or the bare number
    float captionSize;
    Spot caption;
    float pinyinY, titleY;
    bool threeEntryTitles;  // whether a 3-character title is spread out too
    Panels panels;
    Spot slider, timeLabel;
    plat::Color3B timeColour;
    Spot back, previous, playPause, next, playMode, disc;
    float discScale;
    std::shared_ptr<SliderEx> (*makeSlider)();
    // Where the player goes: another story, back to the list, the play-mode settings.
    void (*toStory)(int id);
    void (*toList)(int id, plat::Transition how);
    void (*toPlayMode)(int id);
};

// The story player: one story's texts, its title with pinyin, and the voice track read aloud
// with a player bar (disc, slider, time, back / previous / play-pause / next / play mode).
// Game631GameSence and Game632GameSence are this scene with their collection's values.
class StoryGameSence : public BaseSence {
  public:
    explicit StoryGameSence(const StoryCollection& collection);

    std::map<int, std::string> getTitlePyMap() const;
    std::map<int, std::string> getTitleCnMap() const;
    int getWidthPercent(int entries, int index) const;
    std::string getVoiceFile(const std::string& number) const;

    void cdRun();
    void cdStop();
    void changeToNextSence();
    void changeToPrevSence();
    void keyback() override;

    // The player bar's elements.
    struct Bar {
        SliderEx* slider = nullptr;
        plat::Label* time = nullptr;
        plat::Sprite *back = nullptr, *previous = nullptr, *playPause = nullptr, *next = nullptr,
                     *playMode = nullptr, *disc = nullptr;
    };
    const Bar& bar() const { return bar_; }
    VoicePlayer& voice() { return *voice_; }

  protected:
    void buildElements() override;
    float tickInterval() const override { return 0.1f; }
    void tick(float) override { voice_->tick(); }
    void touchBegan(const plat::Touch& touch) override;

  private:
    std::string key(const std::string& suffix) const;
    std::string storyKey(const std::string& what) const;
    std::string picture(const std::string& suffix) const;
    plat::Sprite* addPictureAt(const std::string& file, StoryCollection::Spot at, float kx,
                               float ky);
    plat::Label* addText(const std::string& text, const std::string& font, float size,
                         StoryCollection::Spot at, plat::Color3B colour);

    void addBackground();
    void addCaption();
    void addTitleRow(const std::map<int, std::string>& entries, const std::string& font, float size,
                     float y);
    void addHeading(const std::string& textKey, StoryCollection::Spot at);
    void addStratagemPanels();
    void addIntroductionPanel();
    void addScrollPanel(const std::string& text, float viewHeight, StoryCollection::Spot corner);
    void addPlayerBar();
    void startVoice();
    void showStory(int id);

    const StoryCollection& c_;
    Bar bar_;
    std::unique_ptr<VoicePlayer> voice_;
};
