// Reading and writing the save record's file.
//
// A store never writes over the file in place: the record goes to a
// temporary file beside it, which is flushed and closed and then renamed
// over the save file in one step. A crash or a full disk during a store
// therefore leaves the previous file whole. The file's contents are the bare
// 112-byte record either way.
#pragma once

#include <string>

#include "game/screens/save_record.h"

namespace vertil {

class SaveFile {
 public:
  static constexpr const char* default_path = ".\\data\\save.dat";

  explicit SaveFile(std::string path = default_path) : path_(std::move(path)) {}

  // Zeroes the record, then reads up to 112 bytes of the file into it: a
  // short file fills it from the start, a long one gives its first 112
  // bytes. 1 when the file was opened and read, 0 otherwise (a missing
  // file leaves the record all zero). Never shows or logs anything.
  int load(SaveRecord& record) const;
  // Writes the record and puts it in place of the file. 1 on success; 0
  // when the directory is missing or not writable, or the write fails, in
  // which case the old file is left as it was.
  int store(const SaveRecord& record) const;

  // The two steps of a store, for callers that need to stop between them.
  // Writing leaves the save file untouched; replacing renames the written
  // temporary over it.
  bool write_temporary(const SaveRecord& record) const;
  bool replace_with_temporary() const;

  const std::string& path() const { return path_; }
  // Beside the save file, so that the rename stays on one file system.
  std::string temporary_path() const { return path_ + ".tmp"; }

 private:
  std::string path_;
};

}  // namespace vertil
