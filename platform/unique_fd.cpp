#include "platform/unique_fd.h"

#include <unistd.h>

namespace platform {

void UniqueFd::Reset(int fd) {
  if (fd == fd_) return;  // holding it already: closing it would leave a dead descriptor
  Close();
  fd_ = fd < 0 ? -1 : fd;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  fd_ = -1;
  // Never retried on EINTR: on Linux the descriptor is gone either way, and a
  // second close could hit one that another thread has opened meanwhile.
  return ::close(fd);
}

}  // namespace platform
