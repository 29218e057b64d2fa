/*
 * Starts the app and passes its background and foreground changes on to the engine. Launching
 * loads the text table and the stated picture sizes, then sets the frame interval and runs the
 * loading scene. Neither load can stop the launch, which reports success in either case.
 */
#include "app/AppDelegate.h"

#include <cstdio>

#include "app/LoadingSence.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/render/texture_cache.h"
#include "platform/storage/files.h"
#include "platform/storage/text_table.h"

namespace {
constexpr double kFrameInterval = 0.025;
constexpr char kTextTable[] = "strings.plist", kPictureSizes[] = "picture_sizes.txt";

// The app runs on with what it has (empty texts, pictures that draw nothing but keep their touch
// areas); a missing or broken asset is named once on stderr.
void loadTextTable() {
    const std::string path = plat::files().fullPathForFilename(kTextTable);
    if (path.empty())
        std::fprintf(stderr, "plimo: the assets have no %s: every text will be empty\n",
                     kTextTable);
    else if (!plat::texts().loadFile(path))
        std::fprintf(stderr, "plimo: %s is not a readable text table: every text will be empty\n",
                     path.c_str());
}

void loadPictureSizes() {
    auto sizes = plat::files().readAsset(kPictureSizes);
    // Zero sizes taken from a readable file count as a failure too; the null test comes first
    // because *sizes needs a value.
    if (!sizes || plat::textures().loadStatedSizes(*sizes) == 0)
        std::fprintf(stderr,
                     "plimo: the assets have no readable %s: missing pictures take no room\n",
                     kPictureSizes);
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    // Must precede createScene(), which builds the loading scene at once and looks up its
    // "loading" text there.
    loadTextTable();
    loadPictureSizes();
    plat::director().setAnimationInterval(kFrameInterval);
    plat::director().runWithScene(LoadingSence::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { plat::Engine::current().enterBackground(); }

void AppDelegate::applicationWillEnterForeground() { plat::Engine::current().enterForeground(); }
