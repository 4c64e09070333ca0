// ScopedLanguage: the game's texts in one language for the life of a test, Russian again after
// it. English reads the catalogue the build compiled into its own tree.
#pragma once

#include <gtest/gtest.h>

#include "text/translate.h"

class ScopedLanguage {
 public:
  explicit ScopedLanguage(tr::Language language) {
    EXPECT_TRUE(tr::UseLanguage(language, BRANODOL_LOCALE_BUILD_DIR))
        << "no catalogue in " << BRANODOL_LOCALE_BUILD_DIR;
  }
  ~ScopedLanguage() { tr::UseLanguage(tr::Language::kRussian); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};
