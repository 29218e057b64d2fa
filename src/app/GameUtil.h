#pragma once

#include <random>
#include <string>
#include <vector>

// Values that live for the whole process and carry flags from scene to scene. None is saved:
// what must survive a restart lives in the settings store.
struct GameUtil {
    // The sound switch: gates background music and, in most scenes, the click sound.
    static bool isSoundOpen;
    // Allowed play time in minutes for the play-time timer.
    static int fcmMinute;
    // Whether the play-time timer has been started in this process (never reset).
    static bool isFcmThreadStart;
};

struct DateUtils {
    // Wall-clock time in whole seconds since 1970 (the fraction of the second is dropped).
    static double getMillSecond();
};

// Signed decimal text of a number: "7", "36", "-1".
std::string int2str(const int& n);
std::string changeIntToString(int n);

// Replaces every occurrence of `from` (non-empty) in `text`, left to right; the search resumes
// behind each inserted copy, so inserted text is never searched again.
void string_replace(std::string& text, const std::string& from, const std::string& to);

// Appends the pieces of `text` to `out`. Each character of `delimiters` ends a piece; empty
// pieces count, and the text after the last delimiter is always the last piece.
void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);

// The process's shared Mersenne-twister generator, seeded once from the system's entropy source.
std::mt19937& sharedRandomEngine();
