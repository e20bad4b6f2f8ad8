// A file's bytes mapped read-only into memory, for as long as the object
// lives. Pages are read from the system's page cache as they are touched,
// without a copy or a system call per read.
#pragma once

#include <cstddef>
#include <string>

namespace vertil {

class MappedFile {
 public:
  // Maps the whole file at `path`. Not mapped (ok() false) when the file
  // cannot be opened, is empty or is not a regular file.
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return data_ != nullptr; }
  // The bytes, valid while the object lives; null and 0 when not mapped.
  // A file cut short by someone else while mapped faults the process when
  // the lost part is read: map only files nothing rewrites in place.
  const void* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vertil
