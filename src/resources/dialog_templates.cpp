// The dialogs of the program. Texts are the game's own and stay exactly as written,
// double spaces and typos included. They are Russian, marked for translation; the application
// translates them when it hands the templates to the framework.
#include <map>

#include "framework/framework_ids.h"
#include "resources/dialog_template.h"
#include "resources/resource_ids.h"
#include "text/translate.h"

namespace res {
namespace {

using K = ControlKind;

// The helpers from here to Radio fill the fields of DialogControl by position, so a field added to
// or moved in that struct must be followed in each of them, and in the picture and the list box
// that BuildAll writes out in full. The flag after def is true for controls that take input and
// false for texts, frames and the picture.
DialogControl Button(int id, const char* text, int x, int y, int cx, int cy, bool def = false) {
  return {K::kPushButton, id, text, x, y, cx, cy, def, true, 0};
}
// Each text gets the id -1, so an id cannot tell one from another; a text that must change while
// its dialog is open would need an id of its own.
DialogControl Text(const char* text, int x, int y, int cx, int cy) {
  return {K::kStatic, -1, text, x, y, cx, cy, false, false, 0};
}
// With an empty text this is the bare frame round a whole dialog. In the menu it starts at 7 and
// ends at 7 + 242 = 249, which leaves the same 7 units on the right of the dialog's 256.
DialogControl Group(const char* text, int x, int y, int cx, int cy) {
  return {K::kGroupBox, -1, text, x, y, cx, cy, false, false, 0};
}
// The text is empty because a template holds no contents; a name to start with has to come in
// through the id.
DialogControl Edit(int id, int x, int y, int cx, int cy) {
  return {K::kEdit, id, "", x, y, cx, cy, false, true, 0};
}
DialogControl Check(int id, const char* text, int x, int y, int cx, int cy) {
  return {K::kCheckBox, id, text, x, y, cx, cy, false, true, 0};
}
// Nothing here says which radio buttons exclude each other. In the names dialog the two players'
// levels differ only by id and place, so whoever handles them must keep the two sets of three
// apart by id.
DialogControl Radio(int id, const char* text, int x, int y, int cx, int cy) {
  return {K::kRadioButton, id, text, x, y, cx, cy, false, true, 0};
}

// The caption, font and size are the same for each dialog built here. The controls are taken by
// value and moved on, in the order they were listed.
DialogTemplate Make(int id, int cx, int cy, std::vector<DialogControl> controls) {
  return {id, "Dialog", cx, cy, "MS Sans Serif", 8, std::move(controls)};
}

// Each id is given twice, as the map's key and inside the template, and the two must agree: the
// look-up goes by the key, while HurryingHost::RunModal reads the id in the template. emplace
// drops a second entry under a key already present without a word. In the matches dialog the
// list's column starts are the headings' x less that of the first: 88 - 10 = 78, 196 - 10 = 186,
// 258 - 10 = 248, 292 - 10 = 282.
std::map<int, DialogTemplate> BuildAll() {
  std::map<int, DialogTemplate> all;
  all.emplace(kDlgMenu, Make(kDlgMenu, 256, 190,
                             {
                                 Button(IDC_MENU_PLAY, N_("ИГРА"), 55, 31, 155, 20),
                                 Button(IDC_MENU_HELP, N_("СПРАВКА"), 55, 58, 155, 20),
                                 Button(IDC_MENU_ABOUT, N_("О ПРОГРАММЕ"), 55, 87, 155, 20),
                                 Button(IDC_MENU_EXIT, N_("ВЫХОД"), 55, 121, 155, 20),
                                 Group("", 7, 7, 242, 176),
                             }));
  // {version} goes into the template as it stands, braces included, and a translation has to keep
  // it too.
  all.emplace(kDlgAbout, Make(kDlgAbout, 213, 65,
                              {
                                  Button(IDOK, N_("OK"), 150, 14, 50, 14, true),
                                  {K::kPicture, -1, "", 13, 14, 21, 20, false, false, kPicAbout},
                                  Text(N_("Бранодол, версия {version}"), 36, 14, 112, 11),
                                  Text(N_("Подробнее: файл README"), 35, 37, 126, 10),
                                  Group("", 7, 1, 199, 57),
                              }));
  // The string pieces inside one N_ join into a single text, so the space at the end of a piece is
  // what parts its last word from the next. The later paragraphs leave 3 units between boxes: 275
  // + 18 = 293, and the next starts at 296. That last one ends at 314, inside the frame's bottom
  // at 7 + 318 = 325, so one more paragraph of that height needs a taller dialog and frame.
  all.emplace(
      kDlgHelp,
      Make(
          kDlgHelp, 360, 334,
          {
              Button(IDOK, N_("OK"), 297, 16, 50, 14, true),
              Text(N_("Бранодол"), 116, 14, 88, 13),
              Text(N_("Игра представляет собой мультиплеер, в котрой нужно уничтожить  своего "
                      "противника, в лице другого игрока. "),
                   26, 28, 270, 18),
              Text(N_("Меню игры. Окружность показывает сосотояние игроков. Левая полуокружность "
                      "-Здоровье, правая - Топливо для лазера.   "),
                   28, 49, 268, 19),
              Text(N_("Управление танком: вперед - d, назад -a."), 27, 71, 192, 10),
              Text(N_("Управление дулом: вверх -w, вниз - s."), 25, 84, 138, 10),
              Text(N_("АТАКА БРАМОРАМИ - пробел(регулируется), АТАКА ЛАЗЕРОМ - u,  "), 25, 98, 186,
                   18),
              Text(N_("АТАКА ЛАЗЕРОМ. Если у вас достаточно топлива вы можете стрелять из лазера."),
                   26, 121, 257, 20),
              Text(N_("Инопланетяне. В помощь могут прийти и неземные цивилизации!!! Эту помощь "
                      "нужно заслужить!!!"),
                   24, 143, 265, 17),
              Text(N_("РЕЖИМ ИНОПЛАНЕТЯН - f, управление прицелом: вверх - w,вниз - s, налево - d, "
                      "вправо - a.Завершение атаки - i. "),
                   24, 162, 266, 25),
              Text(N_("ВНИМАНИЕ!!! Убедитесь, что раскладка клавиатуры переведена на английский "
                      "язык и не нажат Caps Lock"),
                   26, 191, 237, 27),
              // After the rule book, which stays as it was: what came since.
              Text(N_("Компьютер. В окне имён отметьте «Компьютер» у игрока, за которого сыграет "
                      "ЭВМ, и выберите уровень: новичок, стрелок или снайпер."),
                   26, 220, 300, 18),
              Text(N_("Игра по сети. Один игрок запускает branodol --host, другой - branodol "
                      "--join и адрес первого. Каждый нажимает клавиши только в свой ход."),
                   26, 241, 300, 18),
              Text(N_("Новая игра в любой момент - Ctrl+N."), 26, 262, 300, 10),
              Text(N_("Раскладка. В русской раскладке клавиши действуют по своему месту: ф, в, ц, "
                      "ы, а, г, ш - это a, d, w, s, f, u, i. Caps Lock должен быть выключен."),
                   26, 275, 300, 18),
              Text(N_("Геймпады: первый играет за левый танк, второй - за правый. Крестовина или "
                      "стик - a, d, w, s; A - пробел, X - u, Y - f, B - i; Start - ИГРА."),
                   26, 296, 300, 18),
              Group("", 13, 7, 340, 318),
          }));
  // The free space below the names is tight: in the first group the level buttons end at 67 + 10 =
  // 77, and the frame at 18 + 61 = 79. Across, they start at 32, 77 and 122 and are 44 wide, one
  // unit apart, so a longer translation of a level has hardly any room to grow.
  all.emplace(kDlgNames, Make(kDlgNames, 224, 166,
                              {
                                  Button(IDOK, N_("OK"), 176, 19, 32, 14, true),
                                  Button(IDCANCEL, N_("Cancel"), 176, 38, 32, 14),
                                  Group(N_("Первый игрок"), 23, 18, 149, 61),
                                  Group(N_("Второй игрок"), 23, 86, 149, 61),
                                  Edit(IDC_EDIT_FIRST, 71, 41, 87, 13),
                                  Text(N_("Имя"), 32, 41, 33, 15),
                                  Edit(IDC_EDIT_SECOND, 71, 108, 87, 13),
                                  Text(N_("Имя"), 32, 109, 33, 13),
                                  Group("", 6, 7, 211, 152),
                                  // Added after the original controls, so these keep their
                                  // places: below each name, in its group box's free space,
                                  // whether the computer plays that side, and how well.
                                  Check(IDC_COMPUTER_FIRST, N_("Компьютер"), 32, 57, 60, 10),
                                  Radio(IDC_LEVEL_FIRST_1, N_("новичок"), 32, 67, 44, 10),
                                  Radio(IDC_LEVEL_FIRST_2, N_("стрелок"), 77, 67, 44, 10),
                                  Radio(IDC_LEVEL_FIRST_3, N_("снайпер"), 122, 67, 44, 10),
                                  Check(IDC_COMPUTER_SECOND, N_("Компьютер"), 32, 124, 60, 10),
                                  Radio(IDC_LEVEL_SECOND_1, N_("новичок"), 32, 134, 44, 10),
                                  Radio(IDC_LEVEL_SECOND_2, N_("стрелок"), 77, 134, 44, 10),
                                  Radio(IDC_LEVEL_SECOND_3, N_("снайпер"), 122, 134, 44, 10),
                              }));
  // Ours, not the original's: the kept matches, newest first. The list's columns start where
  // the headings above it do.
  all.emplace(
      kDlgMatches,
      Make(kDlgMatches, 330, 222,
           {
               {K::kListBox, IDC_MATCH_LIST, "78 186 248 282", 7, 19, 316, 172, false, true, 0},
               Button(IDC_MATCH_WATCH, N_("Смотреть"), 7, 199, 60, 15, true),
               Button(IDC_MATCH_FILE, N_("Файл..."), 72, 199, 60, 15),
               Button(IDCANCEL, N_("Закрыть"), 263, 199, 60, 15),
               Text(N_("Дата"), 10, 8, 70, 10),
               Text(N_("Игроки"), 88, 8, 100, 10),
               Text(N_("Победитель"), 196, 8, 60, 10),
               Text(N_("Ходов"), 258, 8, 34, 10),
               Text(N_("Время"), 292, 8, 30, 10),
           }));
  return all;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  // Built on the first call, which the language makes safe against several threads calling at
  // once. The map is const afterwards, so the pointers handed out stay good until static objects
  // are destroyed.
  static const std::map<int, DialogTemplate> all = BuildAll();
  auto it = all.find(id);
  return it == all.end() ? nullptr : &it->second;
}

}  // namespace res
