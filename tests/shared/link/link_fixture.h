#pragma once
// One program's interface link on a fake port, a manual clock, a scripted user
// and a local bus, with the port dialog answered from a script.
#include <deque>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "tests/support/fake_serial.h"

namespace linktest {

// Answers "COM_DIALOG" from a script: (IDOK, port) or (IDCANCEL, -); cancels when
// the script is empty. Records the port preset in each call.
class ScriptedPortDialog : public comlink::PortDialog {
 public:
  void Answer(int result, int port = 0) { script_.emplace_back(result, port); }
  int Run(void*, comlink::PortDialogRecord& record, const QString& helpFile, uint32_t helpContext) override {
    presetRecords_.push_back(record);
    helpFile_ = helpFile;
    helpContext_ = helpContext;
    if (script_.empty()) return platform::IDCANCEL;
    auto [result, port] = script_.front();
    script_.pop_front();
    if (result == platform::IDOK) record = comlink::RecordForPort(port);
    return result;
  }
  const std::vector<comlink::PortDialogRecord>& Presets() const { return presetRecords_; }
  int Calls() const { return static_cast<int>(presetRecords_.size()); }
  QString helpFile_;
  uint32_t helpContext_ = 0;

 private:
  std::deque<std::pair<int, int>> script_;
  std::vector<comlink::PortDialogRecord> presetRecords_;
};

// Installs the test doubles before any link exists and removes them after.
struct Environment {
  platform::ManualClock clock{1000};
  platform::ScriptedUi ui;
  platform::LocalBus bus;
  ScriptedPortDialog dialog;
  Environment() {
    platform::SetCurrentClock(&clock);
    platform::SetCurrentUi(&ui);
    platform::SetCurrentBus(&bus);
    comlink::SetPortDialog(&dialog);
  }
  ~Environment() {
    comlink::SetPortDialog(nullptr);
    platform::SetCurrentBus(nullptr);
    platform::SetCurrentUi(nullptr);
    platform::SetCurrentClock(nullptr);
  }
};

class LinkTest : public ::testing::Test {
 protected:
  Environment env;
  platform::FakeCommDriver fake;
  comlink::InterfaceLink link{fake, QStringLiteral("Gleisbildstellwerk")};

  // Opens COM2 and forgets what the opening wrote and asked.
  void Open(int port = 2) {
    int p = port;
    ASSERT_EQ(link.OpenLink(p), port);
    ASSERT_EQ(link.OpenPort(), port);
    fake.ClearWrites();
    env.ui.Clear();
  }
  std::vector<uint8_t> Sent() const { return fake.SentBytes(); }
  std::vector<QString> BoxTexts() const {
    std::vector<QString> texts;
    for (const auto& box : env.ui.Boxes())
      texts.push_back(box.text);
    return texts;
  }
};

}  // namespace linktest
