// The game's menu and dialog templates with their texts in the current language, as the
// application hands them to the framework. src/resources holds them in Russian, marked for
// translation; each language's copies, with the version filled in, are made once, when first
// asked for.
#pragma once

#include "framework/dialog_template.h"
#include "framework/menu.h"

const Menu& TranslatedMainMenu();
// The template with this number, or null.
const DialogTemplate* TranslatedDialogTemplate(int id);
// The picture that stands for `id` in the current language: the statistics panel has an English
// heading in English; every other picture is the same in both.
int TranslatedPictureId(int id);
