// Panel buttons drawn on a window and pressed with the mouse.
#include <gtest/gtest.h>

#include <QString>

#include "libs/utility/haldo.h"
#include "platform/image_dc.h"
#include "shared/dialogs/model/panel_button.h"
#include "shared/dialogs/model/screen_metrics.h"
#include "tests/support/recording_dc.h"

using dialogs::PanelButton;
using dialogs::PanelButtonGroup;

namespace {

struct Owner : dialogs::PanelOwner {
  std::vector<int> redraws;
  std::vector<int> commands;
  std::vector<bool> captures;
  std::vector<uint32_t> help;
  void RedrawButton(const PanelButton& b) override { redraws.push_back(b.id); }
  void ButtonCommand(int id) override { commands.push_back(id); }
  void CaptureMouse(bool c) override { captures.push_back(c); }
  void ShowButtonHelp(uint32_t context) override { help.push_back(context); }
};

class Panel : public ::testing::Test {
 protected:
  Panel() : group_(QStringLiteral("haldotest"), 200) {
    stop_ = &group_.Add(std::make_unique<PanelButton>(&owner_, 101, 10, 10, 40, 30, 300, 0, 5010));
    go_ = &group_.Add(std::make_unique<PanelButton>(&owner_, 102, 60, 10, 40, 30, 301, 0, 0));
    low_ = &group_.Add(std::make_unique<PanelButton>(&owner_, 103, 10, 170, 40, 30, 302, 0, 0));
    platform::RecordingDC dc;
    group_.DrawButtons(dc);
    owner_.redraws.clear();
  }
  Owner owner_;
  PanelButtonGroup group_;
  PanelButton* stop_;
  PanelButton* go_;
  PanelButton* low_;
};

}  // namespace

TEST_F(Panel, PressAndReleaseSendsTheCommand) {
  EXPECT_TRUE(group_.MouseDown({20, 20}, false));
  EXPECT_EQ(stop_->state, PanelButton::kPressed);
  EXPECT_EQ(stop_->BitmapId(), 2300);
  EXPECT_TRUE(stop_->captured);
  EXPECT_EQ(owner_.captures, std::vector<bool>{true});
  EXPECT_TRUE(group_.MouseUp());
  EXPECT_EQ(stop_->state, PanelButton::kNormal);
  EXPECT_FALSE(stop_->captured);
  EXPECT_EQ(owner_.commands, std::vector<int>{101});
  EXPECT_EQ(owner_.captures, (std::vector<bool>{true, false}));
  EXPECT_EQ(owner_.redraws, (std::vector<int>{101, 101}));
}

TEST_F(Panel, ReleasingOutsideSendsNothing) {
  group_.MouseDown({20, 20}, false);
  EXPECT_TRUE(group_.MouseMove({80, 80}));
  EXPECT_EQ(stop_->state, PanelButton::kNormal);
  EXPECT_TRUE(group_.MouseMove({21, 21}));  // back inside: pressed again
  EXPECT_EQ(stop_->state, PanelButton::kPressed);
  group_.MouseMove({0, 0});
  EXPECT_TRUE(group_.MouseUp());
  EXPECT_TRUE(owner_.commands.empty());
  EXPECT_FALSE(stop_->captured);
  EXPECT_EQ(owner_.redraws.size(), 4u);  // one per change of state only, none on release
}

TEST_F(Panel, InactiveButtonIgnoresClicks) {
  dialogs::SetButtonActive(*go_, false);
  EXPECT_EQ(go_->state, PanelButton::kInactive);
  EXPECT_EQ(go_->BitmapId(), 6301);
  EXPECT_EQ(owner_.redraws, std::vector<int>{102});
  EXPECT_TRUE(group_.MouseDown({70, 20}, false));
  EXPECT_FALSE(go_->captured);
  EXPECT_FALSE(group_.MouseUp());
  EXPECT_TRUE(owner_.commands.empty());
  dialogs::SetButtonActive(*go_, true);
  EXPECT_EQ(go_->state, PanelButton::kNormal);
}

// Made inactive while held: the release must not send the command of a dead button.
TEST_F(Panel, DeactivatedWhileHeldSendsNothing) {
  group_.MouseDown({70, 20}, false);
  dialogs::SetButtonActive(*go_, false);
  EXPECT_FALSE(group_.MouseMove({70, 20}));
  EXPECT_FALSE(group_.MouseUp());
  EXPECT_TRUE(owner_.commands.empty());
  EXPECT_EQ(owner_.captures, (std::vector<bool>{true, false}));
}

TEST_F(Panel, MissesAndOtherMessagesWithoutCapture) {
  EXPECT_FALSE(group_.MouseDown({55, 20}, false));  // between the buttons
  EXPECT_FALSE(group_.MouseDown({50, 20}, false));  // right edge is outside
  EXPECT_TRUE(group_.MouseDown({10, 10}, false));   // left and top edges inside
  group_.MouseUp();
  EXPECT_FALSE(group_.MouseMove({20, 20}));
  EXPECT_FALSE(group_.MouseUp());
}

TEST_F(Panel, HelpModeOpensTheButtonsHelp) {
  EXPECT_TRUE(group_.MouseDown({20, 20}, true));
  EXPECT_EQ(owner_.help, std::vector<uint32_t>{5010});
  EXPECT_EQ(stop_->state, PanelButton::kNormal);
  EXPECT_TRUE(group_.MouseDown({70, 20}, true));  // no context: no help, no press
  EXPECT_EQ(owner_.help.size(), 1u);
  EXPECT_FALSE(go_->captured);
  // An inactive button still explains itself to the help cursor.
  dialogs::SetButtonActive(*stop_, false);
  EXPECT_TRUE(group_.MouseDown({20, 20}, true));
  EXPECT_EQ(owner_.help, (std::vector<uint32_t>{5010, 5010}));
  EXPECT_EQ(stop_->state, PanelButton::kInactive);
  EXPECT_TRUE(owner_.commands.empty());
}

// A button whose lower edge is not above the limit is neither drawn nor pressable.
TEST_F(Panel, BottomLimitHidesButtons) {
  EXPECT_TRUE(stop_->visible);
  EXPECT_FALSE(low_->visible);  // 170 + 30 is not below 200
  EXPECT_FALSE(group_.MouseDown({20, 180}, false));

  group_.SetBottomLimit(201);
  platform::RecordingDC dc;
  group_.DrawButtons(dc);
  EXPECT_TRUE(low_->visible);
  EXPECT_TRUE(group_.MouseDown({20, 180}, false));
  group_.MouseUp();
  EXPECT_EQ(owner_.commands, std::vector<int>{103});

  group_.SetBottomLimit(100);  // made lower: no press before the next drawing either
  EXPECT_FALSE(group_.MouseDown({20, 180}, false));
}

TEST_F(Panel, MoveRedrawsOldAndNewPlace) {
  dialogs::MoveButton(*go_, 120, 40);
  EXPECT_EQ(go_->Area(), (platform::Rect{120, 40, 160, 70}));
  EXPECT_EQ(owner_.redraws, (std::vector<int>{102, 102}));
  EXPECT_EQ(group_.Find(102), go_);
  EXPECT_EQ(group_.Find(999), nullptr);
}

// Drawing copies the state's bitmap with the button's size (the test bitmap 7 is 4 x 3).
TEST(PanelDrawing, DrawsTheBitmapOfTheState) {
  Owner owner;
  PanelButtonGroup group(QStringLiteral("haldotest"), 100);
  PanelButton& b = group.Add(std::make_unique<PanelButton>(&owner, 1, 2, 3, 2, 2, 7, 0, 0));
  platform::ImageDC dc(10, 10);
  group.DrawButtons(dc);
  EXPECT_EQ(dc.Image().pixelColor(2, 3), QColor(255, 0, 0));
  EXPECT_EQ(dc.Image().pixelColor(3, 4), QColor(0, 255, 0));
  EXPECT_EQ(dc.Image().pixelColor(4, 3), QColor(255, 255, 255));

  platform::RecordingDC recorder;
  b.state = PanelButton::kPressed;  // bitmap 2007 does not exist: nothing drawn, no harm
  group.DrawButtons(recorder);
  EXPECT_TRUE(recorder.Calls().empty());
  EXPECT_TRUE(b.visible);
}

TEST(ScreenMetrics, BackgroundIsWhiteOnlyOnA350LineScreen) {
  EXPECT_EQ(dialogs::MetricsFor(640, 350).background, platform::RGB(255, 255, 255));
  EXPECT_EQ(dialogs::MetricsFor(640, 480).background, platform::RGB(192, 192, 192));
  EXPECT_EQ(dialogs::MetricsFor(1920, 1080).width, 1920);
}
