#pragma once
// A full disk, as far as this process can tell: while a FullDisk is set, no file of
// the process grows beyond the limit and a write past it fails with an error (the
// signal that would end the process is ignored meanwhile). Header only.
#include <sys/resource.h>

#include <csignal>

namespace testdisk {

class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    set_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
    if (!set_) return;
    struct rlimit small = old_;
    small.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk() { Lift(); }

  // False when the limit could not be set: the test cannot show a full disk.
  bool Set() const { return set_; }
  // The disk has room again; the destructor does it too.
  void Lift() {
    if (lifted_) return;
    lifted_ = true;
    if (set_) ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  struct rlimit old_ {};
  void (*previous_)(int) = SIG_DFL;
  bool set_ = false;
  bool lifted_ = false;
};

}  // namespace testdisk
