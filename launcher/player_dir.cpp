#include "launcher/player_dir.h"

#include <random>
#include <system_error>
#include <vector>

namespace vertil {

namespace fs = std::filesystem;

namespace {

// The files the game writes in data/: the save file and the temporary a
// store writes first. Never linked, so a save file can never be one
// shared by every player.
bool is_written_by_game(const std::string& name) {
  return name == "save.dat" || name == "save.dat.tmp";
}

// Built by appends: GCC 12 reports a false overlap (-Wrestrict) in a
// literal + temporary string.
std::string quoted(const fs::path& path) {
  std::string text(1, '"');
  text += path.string();
  text += '"';
  return text;
}

bool fail(std::string& error, const std::string& what, const fs::path& path,
          const std::error_code& code) {
  error = what + " " + quoted(path) + ": " + code.message();
  return false;
}

// Makes `link` a symbolic link to `target` in one step: a new link beside
// it, renamed over it.
bool place_link(const fs::path& link, const fs::path& target, std::string& error) {
  std::string name(1, '.');
  name += link.filename().string();
  name += ".link-";
  name += std::to_string(std::random_device{}());
  const fs::path fresh = link.parent_path() / name;
  std::error_code code;
  fs::create_symlink(target, fresh, code);
  if (code) return fail(error, "cannot create the link", fresh, code);
  fs::rename(fresh, link, code);
  if (code) {
    std::error_code ignored;
    fs::remove(fresh, ignored);
    return fail(error, "cannot put a link to the installed data at", link, code);
  }
  return true;
}

// data/ itself: a directory (or a link to one), created when missing.
bool prepare_data_dir(const fs::path& data, std::string& error) {
  std::error_code code;
  const fs::file_status own = fs::symlink_status(data, code);
  if (code && code != std::errc::no_such_file_or_directory) {
    return fail(error, "cannot look at", data, code);
  }
  if (!fs::exists(own)) {
    fs::create_directory(data, code);
    if (code) return fail(error, "cannot create the directory", data, code);
    return true;
  }
  const fs::file_status seen = fs::status(data, code);
  if (fs::is_symlink(own) && !fs::exists(seen)) {
    error = quoted(data) + " is a link to nowhere (" + fs::read_symlink(data, code).string() +
            "): remove it or make it lead to a directory";
    return false;
  }
  if (!fs::is_directory(seen)) {
    error = quoted(data) + " is not a directory: move it away so the game can make its own";
    return false;
  }
  return true;
}

}  // namespace

fs::path find_player_dir(const char* xdg_data_home, const char* home, std::string& error) {
  if (xdg_data_home != nullptr && fs::path(xdg_data_home).is_absolute()) {
    return fs::path(xdg_data_home) / "vertil";
  }
  if (home != nullptr && fs::path(home).is_absolute()) {
    return fs::path(home) / ".local" / "share" / "vertil";
  }
  error = "neither XDG_DATA_HOME nor HOME is an absolute path: no directory to keep the records in";
  return {};
}

bool prepare_player_dir(const fs::path& player_dir, const fs::path& installed_data,
                        std::string& error) {
  std::error_code code;
  if (!fs::is_directory(installed_data, code)) {
    error = std::string("the installed data directory ") + quoted(installed_data) +
            " is missing: install the game again";
    return false;
  }
  std::vector<std::string> names;
  for (fs::directory_iterator it(installed_data, code), end; !code && it != end;
       it.increment(code)) {
    const std::string name = it->path().filename().string();
    if (!is_written_by_game(name)) names.push_back(name);
  }
  if (code) return fail(error, "cannot read the installed data directory", installed_data, code);

  fs::create_directories(player_dir, code);
  if (code) return fail(error, "cannot create the directory", player_dir, code);
  const fs::path data = player_dir / "data";
  if (!prepare_data_dir(data, error)) return false;

  for (const std::string& name : names) {
    const fs::path link = data / name;
    const fs::path target = installed_data / name;
    const fs::file_status own = fs::symlink_status(link, code);
    if (fs::exists(own) && !fs::is_symlink(own)) continue;  // the player's own
    if (fs::is_symlink(own) && fs::read_symlink(link, code) == target && !code) continue;
    if (!place_link(link, target, error)) return false;
  }

  // Links to installed files an upgrade removed. Gathered first: a
  // directory changed while it is read may show an entry twice or never.
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(data, code), end; !code && it != end; it.increment(code)) {
    std::error_code link_code;
    if (!it->is_symlink(link_code) || is_written_by_game(it->path().filename().string())) continue;
    const fs::path target = fs::read_symlink(it->path(), link_code);
    if (link_code || target.parent_path() != installed_data) continue;
    if (!fs::exists(fs::symlink_status(target, link_code))) stale.push_back(it->path());
  }
  if (code) return fail(error, "cannot read the directory", data, code);
  for (const fs::path& link : stale) {
    fs::remove(link, code);
    if (code) return fail(error, "cannot remove the stale link", link, code);
  }
  return true;
}

}  // namespace vertil
