#pragma once

#include "platform/core/director.h"

// The map of the app's screens. A scene goes to another screen only through these functions, so
// the feature folders (menu/, browse/, player/, poems/, mycentre/) never include each other's
// headers and app/ includes none of theirs; they all include app/ for what they share. Each
// function is declared here and defined beside its scene's createScene: it creates the scene with
// the given values and runs it with the 1.0 s transition that belongs to the screen, or with the
// one the caller names where callers differ. A new scene follows the same rule: it adds its
// destination here and defines it beside its createScene.
namespace screens {

// MenuSence, the main menu: the loading scene opens it at once, the section list fades to it.
void toMenu(plat::Transition how);

// FangChenMiSetSence, the play-time settings, reached through the parent gate; fades.
void toFangChenMiSet();

// GateSence, the section list scrolled to the 1-based section `itemNo`, restarting its music when
// `changeBgMusic`: the menu fades to it, the sections flip back to it.
void toGate(int itemNo, bool changeBgMusic, plat::Transition how);

// Game631GateSence / Game632GateSence, a story list centred on `storyId`: the section list fades
// to it, the story player returns with the downward tile fade.
void toGame631Gate(int storyId, plat::Transition how);
void toGame632Gate(int storyId, plat::Transition how);

// Game631GameSence / Game632GameSence, the story player on `storyId`; fades.
void toGame631Game(int storyId);
void toGame632Game(int storyId);

// Game631PlaySetSence / Game632PlaySetSence, the play-mode settings that return to the player of
// `storyId`; fades.
void toGame631PlaySet(int storyId);
void toGame632PlaySet(int storyId);

// Game630SearchSence, the poem search with the stored search; fades.
void toGame630Search();

// Game630DetailSence, the poem with the database id `poemId`; fades.
void toGame630Detail(int poemId);

// Game630PlaySetSence, the play-mode settings that return to the poem `poemId`; fades.
void toGame630PlaySet(int poemId);

// MySence, the My centre: the menu and the forms fade to it, the collected-information list and
// the correction menu flip back to it.
void toMy(plat::Transition how);

// The scenes of the My centre and the report form; each fades in.
void toComment();            // CommentSence, the feedback form
void toJubao();              // JubaoSence, the report form (from the menu)
void toMyCollectInfo();      // MyCollectInfoSence, the collected-information list
void toXinXiGengZheng();     // XinXiGengZhengSence, the correction menu
void toAccountUpdate();      // AccountUpdateSence, the feedback correction
void toAccountUpdateTsjb();  // AccountUpdateTsjbSence, the complaint correction
void toDelAccount();         // DelAccountSence, the account deletion
void toCheHuiYszc();         // CheHuiYszcSence, the consent withdrawal

}  // namespace screens
