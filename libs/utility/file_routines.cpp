// The file routines of the library: DELETEFILE, RENAMEFILE, FILEEXIST, FILECREATABLE.
// They fail silently; callers check the results where they need them.
#include <fcntl.h>
#include <glob.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "libs/utility/haldo.h"
#include "platform/unique_fd.h"

namespace {

bool IsEmpty(const char* name) {
  return name == nullptr || name[0] == '\0';
}

bool IsPlainFile(const char* name) {
  struct stat st {};
  return ::stat(name, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HasWildcards(const char* name) {
  return std::strpbrk(name, "*?[") != nullptr;
}

// Renames without ever replacing an existing target: the old file manager calls
// failed when the new name was taken, and callers rely on that not to lose a file.
bool RenameNoReplace(const char* from, const char* to) {
#if defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // File systems without the flag: a hard link refuses an existing target, too.
  if (::link(from, to) == 0) {
    ::unlink(from);
    return true;
  }
  if (errno == EEXIST) return false;
  // No hard links here (some network and FAT mounts): check, then rename.
  struct stat st {};
  if (::lstat(to, &st) == 0) return false;
  return ::rename(from, to) == 0;
}

}  // namespace

extern "C" {

void DELETEFILE(const char* name) {
  if (IsEmpty(name)) return;
  // unlink never removes a directory, only a file (or a link itself).
  ::unlink(name);
}

void RENAMEFILE(const char* oldName, const char* newName) {
  if (IsEmpty(oldName) || IsEmpty(newName)) return;
  if (!IsPlainFile(oldName)) return;
  RenameNoReplace(oldName, newName);
}

bool FILEEXIST(const char* name) {
  if (IsEmpty(name)) return false;
  if (!HasWildcards(name)) return IsPlainFile(name);
  // A search pattern such as "*.tvr" finds any matching file, as a directory search does.
  glob_t found{};
  bool any = false;
  if (::glob(name, GLOB_NOSORT, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc && !any; ++i)
      any = IsPlainFile(found.gl_pathv[i]);
  }
  ::globfree(&found);
  if (any) return true;
  return IsPlainFile(name);  // a real file whose name holds a '[' or '?'
}

bool FILECREATABLE(const char* name) {
  if (IsEmpty(name)) return false;
  struct stat st {};
  if (::stat(name, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return false;
    // Opened for writing without truncation and closed again: the content stays.
    return platform::UniqueFd(::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC)).Valid();
  }
  // O_EXCL makes sure the probe removed below is our own file and nobody else's.
  if (!platform::UniqueFd(::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)).Valid()) return false;
  ::unlink(name);
  return true;
}

}  // extern "C"
