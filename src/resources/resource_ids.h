// Resource numbers of everything built into the program: pictures, sounds, dialogs, the menu.
#pragma once

namespace res {

// Pictures.
inline constexpr int kPicBack = 147;
inline constexpr int kPicField = 218;
inline constexpr int kPicSnapshot = 219;
inline constexpr int kPicGaugeFrameLeft = 180;
inline constexpr int kPicGaugeFrameRight = 181;
inline constexpr int kPicGaugeLeft = 179;
inline constexpr int kPicGaugeRight = 182;
inline constexpr int kPicCrater = 166;
inline constexpr int kPicBlast1 = 163;
inline constexpr int kPicBlast2 = 164;
inline constexpr int kPicBlast3 = 165;
inline constexpr int kPicHouse = 189;
inline constexpr int kPicTree = 170;
inline constexpr int kPicCardOff = 191;
inline constexpr int kPicCardOn = 190;
inline constexpr int kPicRing = 196;
inline constexpr int kPicHealthRing = 198;
inline constexpr int kPicFuelRing = 197;
inline constexpr int kPicTankLeft = 231;
inline constexpr int kPicTankRight = 232;
inline constexpr int kPicBall = 178;
inline constexpr int kPicFireball = 211;
inline constexpr int kPicUfo = 203;
inline constexpr int kPicPopDamage = 204;
inline constexpr int kPicPopHealth = 206;
inline constexpr int kPicPopFuel = 207;
inline constexpr int kPicTitle = 202;
inline constexpr int kPicStats = 230;
inline constexpr int kPicStatsEnglish = 233;  // the same panel headed STATISTICS
inline constexpr int kPicAbout = 229;         // the gun sight of the About dialog

// Sounds (type "WAV").
inline constexpr int kSndLaunch = 131;
inline constexpr int kSndImpact = 169;
inline constexpr int kSndLaser = 234;

// Dialog templates.
inline constexpr int kDlgNames = 208;
inline constexpr int kDlgMenu = 224;
inline constexpr int kDlgAbout = 226;
inline constexpr int kDlgHelp = 228;
inline constexpr int kDlgMatches = 240;  // the kept matches

// Menu, accelerator and strings of the document template.
inline constexpr int kMainResource = 128;
inline constexpr int kStrAppTitle = 57344;

// Control ids of the dialogs (OK and Cancel are the framework's, framework/framework_ids.h).
inline constexpr int IDC_EDIT_FIRST = 1006;
inline constexpr int IDC_EDIT_SECOND = 1008;
inline constexpr int IDC_MENU_PLAY = 1012;
inline constexpr int IDC_MENU_HELP = 1013;
inline constexpr int IDC_MENU_ABOUT = 1014;
inline constexpr int IDC_MENU_EXIT = 1015;
// The names dialog's computer choices: a check box and three level radio buttons per player,
// the radio buttons of one player consecutive, level 1 first.
inline constexpr int IDC_COMPUTER_FIRST = 1020;
inline constexpr int IDC_LEVEL_FIRST_1 = 1021;
inline constexpr int IDC_LEVEL_FIRST_2 = 1022;
inline constexpr int IDC_LEVEL_FIRST_3 = 1023;
inline constexpr int IDC_COMPUTER_SECOND = 1030;
inline constexpr int IDC_LEVEL_SECOND_1 = 1031;
inline constexpr int IDC_LEVEL_SECOND_2 = 1032;
inline constexpr int IDC_LEVEL_SECOND_3 = 1033;
// The kept matches' dialog: the list, and its buttons to watch a match or show its file.
inline constexpr int IDC_MATCH_LIST = 1040;
inline constexpr int IDC_MATCH_WATCH = 1041;
inline constexpr int IDC_MATCH_FILE = 1042;

// Command ids (ID_APP_EXIT is the framework's).
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_GAME_HELP = 32845;
// The kept matches: watch the newest, or choose one from the list. They leave the match, so no
// event log holds them.
inline constexpr int ID_HISTORY_LAST = 32846;
inline constexpr int ID_HISTORY_LIST = 32847;

}  // namespace res
