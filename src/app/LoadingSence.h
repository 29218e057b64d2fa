#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/node.h"
#include "platform/render/texture.h"

namespace plat {
class Files;
class Label;
class TextTable;
}  // namespace plat

// The first scene: shows the menu background and the loading percentage while the shared
// pictures decode into the texture cache, then hands over to the menu without a transition and
// places the poem database in the writable folder on a detached thread.
class LoadingSence : public plat::Layer {
  public:
    // Number of content sections: the section pictures "gatebg_1.png" to "gatebg_3.png".
    static int objNum;
    static constexpr char kDatabase[] = "gushici.db";

    static std::shared_ptr<plat::Scene> createScene();
    static std::shared_ptr<LoadingSence> create();
    bool init();

    // The pictures decoded before the menu shows, in the order they are asked for.
    static std::vector<std::string> preloadedPictures();

    void loadingCallBack(plat::TexturePtr texture);
    // Body of the database thread: copies the database unless a complete one is there already.
    // It works on its own copy of the file paths and shares nothing with any scene.
    static void preDBThread(plat::Files files);
    // Returns when the database thread started at the hand-over has ended (at once when none
    // runs), so that a poem scene opened in the app's first moments finds the database in place.
    static void waitForDatabase();
    static bool isFileExistInWritablePath(const plat::Files& files, const std::string& name);
    // Copies an asset into the writable folder under the same name. The data goes to a
    // temporary file that is renamed into place when complete, so an interrupted copy never
    // leaves a partial file under the real name.
    static bool copyFileToWritablePath(const plat::Files& files, const std::string& name);

    void onEnter() override;

  private:
    void addBackground();
    plat::Label* addLabel(const std::string& text, float py);
    void requestPictures();
    std::string percentText() const;
    void showPercent();
    void handOver();

    plat::Size win_;
    const plat::TextTable* texts_ = nullptr;
    plat::Label* progress_ = nullptr;
    int total_ = 0;
    int loaded_ = 0;
    bool handOverDue_ = false;
};
