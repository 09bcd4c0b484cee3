#pragma once
// Owns one file descriptor: closes it exactly once, when the owner goes or is
// given another one. Moving hands the descriptor on and leaves -1 behind;
// Release() gives it up without closing (for a caller that takes over).
namespace platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd < 0 ? -1 : fd) {}
  ~UniqueFd() { Close(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  explicit operator bool() const { return Valid(); }

  // Hands the descriptor to the caller, who closes it from now on.
  [[nodiscard]] int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes what is held and holds fd instead.
  void Reset(int fd = -1);
  // Closes what is held now and says how close() went (a failed close may mean
  // that written data never reached the file); 0 when nothing was held.
  int Close();

 private:
  int fd_ = -1;
};

}  // namespace platform
