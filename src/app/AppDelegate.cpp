#include "app/AppDelegate.h"

#include "app/LoadingSence.h"
#include "platform/core/director.h"
#include "platform/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/text_table.h"

namespace {
constexpr double kFrameInterval = 0.025;
}

bool AppDelegate::applicationDidFinishLaunching() {
    plat::texts().loadFile(plat::files().fullPathForFilename("strings.plist"));
    plat::director().setAnimationInterval(kFrameInterval);
    plat::director().runWithScene(LoadingSence::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    plat::Engine::current().enterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    plat::Engine::current().enterForeground();
}
