// The names of the kept matches' files: the local date and time the match began and its two
// players, "2026-12-19_22-05-31_Вася-Петя.events", with "_2", "_3"... when that name is taken.
// A name is safe on any file system: no "/", no control or invisible format characters, none of
// the characters other systems refuse (\ : * ? " < > |), at most kMaxPlayerBytes of each player,
// cut between characters, so Cyrillic names stay readable. Only names of this shape are ours:
// the folder's other files are never listed or removed.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace history {

inline constexpr size_t kMaxPlayerBytes = 48;  // of one player's part, in bytes of UTF-8
inline constexpr std::string_view kMatchSuffix = ".events";

// A player's name as a part of a file name; "_" for a name with nothing safe left in it.
std::string SafeNamePart(std::string_view name);

// The file name for a match begun at `local`; `copy` 1 is the plain name, 2 and on add "_N".
std::string MatchFileName(const std::tm& local, std::string_view left, std::string_view right,
                          int copy = 1);

// Whether `name` has the shape MatchFileName gives: a date and time, "_", something, ".events".
bool IsMatchFileName(std::string_view name);

}  // namespace history
