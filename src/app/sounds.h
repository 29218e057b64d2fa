#pragma once

#include <string>

// The click sound and background-music rules that every scene follows.
namespace sound {

inline constexpr char kClick[] = "ef_btn.mp3";
inline constexpr char kMenuMusic[] = "bgmusic_menu.mp3";
inline constexpr char kGateMusic[] = "bgmusic_gate.mp3";

// Whether a touch target consults the sound switch before its click sound.
enum class Click { None, IfSoundOn, Always };

// Plays the click sound once when the rule allows it.
void click(Click rule);
// Plays an effect once when the rule allows it.
void effect(const std::string& file, Click rule);
// Stops the background music if it is playing (the decoded track is kept).
void stopMusic();
// Stops whatever music plays and starts `file`, looping.
void startMusic(const std::string& file);

}  // namespace sound
