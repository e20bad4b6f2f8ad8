#include "game/screens/save_file.h"

#include <cstdio>

#include "platform/kit.h"

namespace vertil {

int SaveFile::load(SaveRecord& record) const {
  record.clear();
  std::FILE* file = std::fopen(native_path(path_).c_str(), "rb");
  if (file == nullptr) return 0;
  SaveRecord::Bytes& bytes = record.bytes();
  const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // A read that failed part way may have left bytes behind; only what was
  // reported read is trusted, so the rest stays zero.
  if (failed) {
    for (std::size_t i = read; i < bytes.size(); ++i) bytes[i] = 0;
    return 0;
  }
  return 1;
}

bool SaveFile::write_temporary(const SaveRecord& record) const {
  const std::string temporary = native_path(temporary_path());
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  const SaveRecord::Bytes& bytes = record.bytes();
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (!written) std::remove(temporary.c_str());
  return written;
}

bool SaveFile::replace_with_temporary() const {
  const std::string temporary = native_path(temporary_path());
  if (std::rename(temporary.c_str(), native_path(path_).c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

int SaveFile::store(const SaveRecord& record) const {
  return write_temporary(record) && replace_with_temporary() ? 1 : 0;
}

}  // namespace vertil
