/*
 * Filters effects by the caller's rule and stops running music before starting the next.
 */
#include "app/sounds.h"

#include "app/GameUtil.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"

namespace sound {

void click(Click rule) { effect(kClick, rule); }

void effect(const std::string& file, Click rule) {
    // With the sound switch off, Always still plays while IfSoundOn stays silent; None is silent
    // either way.
    if (rule == Click::Always || (rule == Click::IfSoundOn && GameUtil::isSoundOpen))
        plat::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void stopMusic() {
    if (plat::audio().isBackgroundMusicPlaying()) plat::audio().stopBackgroundMusic();
}

void startMusic(const std::string& file) {
    stopMusic();
    plat::audio().playBackgroundMusic(file, true);
}

}  // namespace sound
