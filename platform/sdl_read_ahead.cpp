/*
 * Reads the files the game said it will load, on a worker thread, and hands each one to a later
 * load only if the file is unchanged. expect records the list until work() is called; work hands
 * out, once, a closure that runs read_all. read_all fills pictures_ and sounds_, keyed by path,
 * each entry holding the file's stamp taken before reading. The take_ calls remove the entry and
 * return it only when that stamp equals the caller's current one.
 */
#include "platform/sdl_read_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/picture_header.h"
#include "platform/sdl_kit_state.h"
#include "platform/sound_decoding.h"

namespace vertil::sdl {

std::optional<FileStamp> stamp_of(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file(native_path(path));
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(file, error);
  // The error_code overloads make a missing or unreadable file give nullopt instead of throwing.
  if (error) return std::nullopt;
  stamp.written = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return stamp;
}

void ReadAhead::expect(const ExpectedFiles& files) {
  if (handed_out_) return;
  expected_ = files;
}

std::function<void()> ReadAhead::work() {
  if (handed_out_) return {};
  handed_out_ = true;
  // handed_out_ is already set here, so a later expect changes nothing even when no closure is
  // returned.
  if (expected_.pictures.empty() && expected_.sounds.empty()) return {};
  return [this] { read_all(); };
}

void ReadAhead::read_all() {
  const auto first = [this](const std::string& path) {
    const auto& named = expected_.first_pictures;
    return std::find(named.begin(), named.end(), path) != named.end();
  };
  // One buffer for every file: the reading leaves no trail of freed blocks
  // behind in the heap.
  std::string bytes;
  for (const std::string& path : expected_.pictures) {
    const std::optional<FileStamp> stamp = stamp_of(path);
    // A file that cannot be stamped or read gets no entry, so its load reads it again.
    if (!stamp || !read_whole_file(path, bytes)) continue;
    const PictureHeader header = read_picture_header(bytes);
    // The kit learns the size of other formats by decoding them: read then.
    if (!header.whole) continue;
    Picture picture{header.width, header.height, nullptr};
    // Only pictures the first frame draws are decoded here; the others keep just their size, with
    // null pixels.
    if (first(path)) {
      auto pixels = std::make_unique<WholePicture>();
      if (decode_picture(bytes, *pixels, true) && pixels->complete() &&
          pixels->width() == header.width && pixels->height() == header.height) {
        picture.pixels = std::move(pixels);
      }
    }
    // A path listed twice keeps only its last read.
    pictures_.insert_or_assign(path, Read<Picture>{*stamp, std::move(picture)});
  }
  for (const std::string& path : expected_.sounds) {
    const std::optional<FileStamp> stamp = stamp_of(path);
    sound::Clip clip;
    if (!stamp || !sound::decode_effect(native_path(path), clip)) continue;
    sounds_.insert_or_assign(path, Read<sound::Clip>{*stamp, std::move(clip)});
  }
}

std::optional<ReadAhead::Picture> ReadAhead::take_picture(const std::string& path,
                                                          const FileStamp& now) {
  const auto it = pictures_.find(path);
  if (it == pictures_.end()) return std::nullopt;
  std::optional<Picture> taken;
  if (it->second.stamp == now) taken = std::move(it->second.what);
  // The entry is erased even on a stamp mismatch, so an outdated read is never handed out later.
  pictures_.erase(it);
  return taken;
}

bool ReadAhead::take_sound(const std::string& path, const FileStamp& now, sound::Clip& clip) {
  const auto it = sounds_.find(path);
  if (it == sounds_.end()) return false;
  const bool same = it->second.stamp == now;
  if (same) clip = std::move(it->second.what);
  sounds_.erase(it);
  return same;
}

void ReadAhead::clear() {
  pictures_.clear();
  sounds_.clear();
}

}  // namespace vertil::sdl
