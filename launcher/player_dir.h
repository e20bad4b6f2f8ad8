// The installed game's per-player working directory. The game reads and
// writes ./data of its working directory and never creates it; an installed
// game keeps its pictures, sounds and music read-only under the prefix, so
// each player gets a directory of their own whose data/ holds their save
// file beside links to the installed data.
#pragma once

#include <filesystem>
#include <string>

namespace vertil {

// The player's directory: "$XDG_DATA_HOME/vertil" when XDG_DATA_HOME is an
// absolute path, else "$HOME/.local/share/vertil" when HOME is one (a
// relative or empty value counts as unset, as the base directory rules
// say). Either argument may be null (unset). Empty, with `error` set, when
// neither gives a place.
std::filesystem::path find_player_dir(const char* xdg_data_home, const char* home,
                                      std::string& error);

// Makes `player_dir` ready for the game: the directory and its data/ exist
// (created when missing), and every entry at the top of `installed_data` is
// reachable in data/ through a symbolic link to it. A link that leads
// anywhere else is made anew; a link into `installed_data` whose target has
// gone (a file an upgrade removed) is removed. The player's own files and
// directories in data/ are never touched, nor are the files the game writes
// there (save.dat and its temporary), which are never linked even when the
// installed directory holds them. Links are replaced in one step each, so a
// second start at the same moment sees either the old link or the new one.
//
// `installed_data` is an absolute path in normal form (no "." or "..", no
// trailing separator): the links hold it as it is given.
//
// Fails, with `error` naming the path, and leaves everything that exists as
// it was, when: `installed_data` is missing or not a directory; data/ is a
// file or anything else but a directory; data/ is a link to nowhere; a
// directory or link cannot be created (no write permission, read-only or
// full file system).
bool prepare_player_dir(const std::filesystem::path& player_dir,
                        const std::filesystem::path& installed_data, std::string& error);

}  // namespace vertil
