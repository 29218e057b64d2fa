/*
 * Holds process-wide flags and small helpers for time, text and random numbers. The text helpers
 * work on the caller's string or vector, and split() adds to what the vector already holds.
 */
#include "app/GameUtil.h"

#include <chrono>
#include <cmath>

bool GameUtil::isSoundOpen = true;
int GameUtil::fcmMinute = 60;
bool GameUtil::isFcmThreadStart = false;

double DateUtils::getMillSecond() {
    using namespace std::chrono;
    return std::floor(duration<double>(system_clock::now().time_since_epoch()).count());
}

std::string int2str(const int& n) { return std::to_string(n); }

std::string changeIntToString(int n) { return std::to_string(n); }

void string_replace(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        // Skipping the inserted copy keeps the loop finite when to contains from: replacing "a" by
        // "ab" turns "aa" into "abab".
        at += to.size();
    }
}

void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    size_t start = 0;
    for (size_t cut = text.find_first_of(delimiters); cut != std::string::npos;
         cut = text.find_first_of(delimiters, start)) {
        out.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    // With "," as delimiter, "a,,b" gives "a", "" and "b"; an empty text gives one empty piece.
    out.push_back(text.substr(start));
}

std::mt19937& sharedRandomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
