#pragma once

#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/storage/settings.h"

// Every key the app keeps in the settings store, with the default that each read passes. Read
// and write through setting::get / setting::set so that a key and its default never drift apart.
namespace setting {

struct BoolKey {
    const char* name;
    bool def;
};
struct IntKey {
    const char* name;
    int32_t def;
};
struct StringKey {
    const char* name;
    const char* def;
};

// User and consent.
inline constexpr StringKey kUserId{"user_id", ""};
inline constexpr BoolKey kIsUserAgreeYszc{"isUserAgreeYszc", false};
inline constexpr BoolKey kIsBaseMode{"isBaseMode", false};
inline constexpr IntKey kAppUseTimeNew{"appUseTime_new", 0};
inline constexpr BoolKey kAge14More{"age14more", true};

// Play time: the slider value (minutes - 10) and whether the start button asks the quiz first.
inline constexpr IntKey kUserSelectedPercent{"user_selectedd_percent", 50};
inline constexpr IntKey kUserSelectedParentAllow{"user_selectedd_parent_allow", 0};

// Where the lists reopen.
inline constexpr IntKey kSavedItemNo{"savedItemNo", 1};
inline constexpr IntKey kItemIdGame631{"itemId_game631", 1};
inline constexpr IntKey kItemIdGame632{"itemId_game632", 1};

// Play modes: 0 play once, 1 repeat the item, 2 go on to the next item.
inline constexpr IntKey kGame631PlayType{"game631_user_selected_play_type", 0};
inline constexpr IntKey kGame632PlayType{"game632_user_selected_play_type", 0};
inline constexpr IntKey kGame630PlayType{"game630_user_selected_play_type", 0};

// The last service forms.
inline constexpr StringKey kUserComment{"user_comment", ""};
inline constexpr StringKey kUserJubaoContent{"user_jubao_content", ""};
inline constexpr StringKey kUserJubaoContact{"user_jubao_contact", ""};

// The last poem search and the position in its results.
inline constexpr StringKey kGame630InputAuthor{"game630_userInput_author", ""};
inline constexpr StringKey kGame630InputShiming{"game630_userInput_shiming", ""};
inline constexpr StringKey kGame630InputShiju{"game630_userInput_shiju", ""};
inline constexpr IntKey kGame630SelectItemIndex{"game630_userSelectItemIndex", 1};

inline bool get(const BoolKey& k) { return plat::settings().getBool(k.name, k.def); }
inline int32_t get(const IntKey& k) { return plat::settings().getInt(k.name, k.def); }
inline std::string get(const StringKey& k) { return plat::settings().getString(k.name, k.def); }
inline void set(const BoolKey& k, bool v) { plat::settings().setBool(k.name, v); }
inline void set(const IntKey& k, int32_t v) { plat::settings().setInt(k.name, v); }
inline void set(const StringKey& k, const std::string& v) { plat::settings().setString(k.name, v); }

}  // namespace setting
