// Reading and writing the save record's file.
//
// A store never writes over the file in place: the record goes to a
// temporary file beside it, which is flushed to the disk and then renamed
// over the save file in one step. A crash, a kill or a full disk during a
// store therefore leaves the previous file whole. When the save file is a
// symbolic link, the file it leads to is replaced and the link stays. The
// file's contents are the bare 112-byte record either way.
//
// A save file that is there but cannot be read (permission refused, a
// directory, a FIFO, a device) is never replaced: the records it may hold
// are the player's, even if this run cannot see them.
#pragma once

#include <functional>
#include <string>

#include "game/screens/save_record.h"
#include "platform/os_files.h"

namespace vertil {

class SaveFile {
 public:
  static constexpr const char* default_path = ".\\data\\save.dat";

  explicit SaveFile(std::string path = default_path) : path_(std::move(path)) {}

  // Zeroes the record, then reads up to 112 bytes of the file into it: a
  // short file fills it from the start, a long one gives its first 112
  // bytes. 1 when the file was read, 0 otherwise. A missing file leaves the
  // record all zero and changes nothing else. A file that is there but
  // cannot be read also leaves it all zero, never waits, and marks this save
  // file unreadable (see is_unreadable) for good.
  int load(SaveRecord& record);
  // Writes the record in place of the file. 1 on success; 0, with the file
  // as it was, when this save file is unreadable, the file is read-only or
  // not a regular file, the directory is missing or not writable, or the
  // disk is full. `after_step` is handed to replace_file.
  int store(const SaveRecord& record, const std::function<void(ReplaceStep)>& after_step = nullptr);

  // True once a load found a file it could not read: every later store of
  // this object leaves it untouched.
  bool is_unreadable() const { return unreadable_; }
  // Once unreadable, why the file could not be read; otherwise why the last
  // store failed (empty after one that worked).
  const std::string& reason() const { return reason_; }

  const std::string& path() const { return path_; }
  // Where a store writes before the rename (beside the file links lead to).
  std::string temporary_path() const { return temporary_path_for(path_); }

 private:
  std::string path_;
  bool unreadable_ = false;
  std::string reason_;
};

}  // namespace vertil
