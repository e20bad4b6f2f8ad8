/*
 * Reads and writes the save record's fixed-size bytes at path_, remembering the first unreadable
 * file and its reason so that store then refuses to overwrite it.
 */
#include "game/screens/save_file.h"

#include <algorithm>
#include <string_view>

namespace vertil {

int SaveFile::load(SaveRecord& record) {
  record.clear();
  std::string bytes;
  std::string error;
  const FileRead found = read_regular_file(path_, SaveRecord::size, bytes, error);
  if (found == FileRead::unreadable && !unreadable_) {
    unreadable_ = true;
    reason_ = error;
  }
  if (found != FileRead::read) return 0;
  // A file shorter than SaveRecord::size fills only the leading bytes; the rest stay as clear()
  // left them.
  std::copy(bytes.begin(), bytes.end(), record.bytes().begin());
  return 1;
}

int SaveFile::store(const SaveRecord& record, const std::function<void(ReplaceStep)>& after_step) {
  if (unreadable_) return 0;
  const SaveRecord::Bytes& bytes = record.bytes();
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return replace_file(path_, view, reason_, after_step) ? 1 : 0;
}

}  // namespace vertil
