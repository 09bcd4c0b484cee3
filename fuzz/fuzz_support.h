#pragma once
// What every fuzz target shares: a user who answers every question with its default
// and shows nothing, a clock that never waits, and the check that stops a run on a
// broken promise of the code (libFuzzer then keeps the input that broke it).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "platform/clock.h"
#include "platform/ui.h"

namespace fuzzing {

class SilentProgress : public platform::ProgressWindow {
 public:
  void Append(const QString& text) override { text_ += text; }
  QString Text() const override { return text_; }

 private:
  QString text_;
};

class SilentUi : public platform::UserInterface {
 public:
  int MessageBox(const QString&, const QString&, unsigned style) override {
    return platform::DefaultAnswer(style);
  }
  std::unique_ptr<platform::ProgressWindow> ShowMessageWindow(const QString&) override {
    return std::make_unique<SilentProgress>();
  }
  void ShowHelp(const QString&, uint32_t) override {}
  void Beep(int) override {}
};

// Installs the silent user and a manual clock for the whole run.
inline void InstallQuietWorld() {
  static SilentUi ui;
  static platform::ManualClock clock(1000);
  platform::SetCurrentUi(&ui);
  platform::SetCurrentClock(&clock);
}

// A folder for the readers that want a file: in memory where the system offers it, so
// a run neither writes to a disk nor waits for a save to reach it (a save syncs).
// It goes at the end of the run.
inline std::unique_ptr<QTemporaryDir> NewScratchDir(const QString& tag) {
  const QString pattern = QStringLiteral("/taviro-") + tag + QStringLiteral("-XXXXXX");
  const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") + pattern
                                                                 : QDir::tempPath() + pattern;
  return std::make_unique<QTemporaryDir>(base);
}

inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

}  // namespace fuzzing
