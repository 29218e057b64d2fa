#pragma once

#include <memory>
#include <string>

#include "browse/BrowseSence.h"

// What tells the two story lists apart.
struct StoryShelf {
    std::string name;       // prefix of the pictures and text keys: "game631"
    int storyCount;         // cards in the row; a story's id is its 1-based position
    float cardScale;        // plain scale of the card button and its container
    bool captionWithWords;  // "di" + number + "ji" from text keys, or the bare number
    float captionFontSize;
    float titleY;                // height of the title in the card, in percent
    void (*openPlayer)(int id);  // goes to the player of the chosen story
};

// A story list: a row of story cards (number caption and a title written top to bottom), scrolled
// so that the story opened last is centred. Choosing a card opens the collection's player; back
// returns to the section list. Game631GateSence and Game632GateSence are this scene with their
// shelf's values.
class StoryGateSence : public BrowseSence {
  public:
    StoryGateSence(const StoryShelf& shelf, int itemId);

    void selectedItemEvent(plat::Widget* sender, plat::ListViewEventType type) override;
    void keyback() override;

    // False once a story has been chosen: a second choice during the transition is ignored.
    bool selectionEnabled = true;

  protected:
    void buildElements() override;

  private:
    void addStoryCard(int id);
    std::string caption(int id) const;

    const StoryShelf& shelf_;
    int itemId_;
};

// The class-level face of one collection: its static story id and its scene factories.
template <class Self>
class StoryGateFamily : public StoryGateSence {
  public:
    // 1-based story to centre in the row.
    inline static int itemId = 1;

    static std::shared_ptr<plat::Scene> createScene(int id) {
        itemId = id;
        return app::sceneWith<Self>();
    }
    static std::shared_ptr<Self> create() { return app::createLayer<Self>(); }

    StoryGateFamily() : StoryGateSence(Self::shelf(), itemId) {}
};
