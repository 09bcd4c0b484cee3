// End to end: the registry polls the simulated interface over a pseudo-terminal
// through the real serial driver, and a contact set on the simulator reaches a track.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "elements/element.h"
#include "elements/tracks/track.h"
#include "feedback_fixture.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "simulator/sim_harness.h"

namespace taviro::test {
namespace {

TEST(FeedbackOnSimulator, AContactSetOnTheInterfaceTurnsItsTrackRed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  platform::SetWindowsDirectory(dir.path());
  qputenv("TAVIRO_LOCK_DIR", dir.path().toLocal8Bit());

  sim::SimHarness sim;
  ASSERT_TRUE(sim.Start()) << sim.ErrorText();
  ASSERT_TRUE(platform::WriteProfileString("ports", "COM1:", QString::fromStdString(sim.SlavePath())));

  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi(ui);
  platform::LocalBus bus;
  platform::SetCurrentBus(&bus);
  auto driver = platform::CreateSystemCommDriver();
  {
    comlink::InterfaceLink link(*driver, QStringLiteral("Gleisbildstellwerk"));
    link.InitLink();
    link.SetLinkDelays(0, 0, QStringLiteral("TAVIRO.HLP"), 0);
    int port = 1;
    ASSERT_EQ(link.OpenLink(port), 1);

    FeedbackRegistry registry(&link);
    PageOwner page;
    page.SetFeedbackRegistry(&registry);
    Track track(&page, 0, 0, 20, kTrackHorizontal);
    track.Decoder = 3;
    track.Contact = 5;
    track.RegisterContacts();
    EXPECT_TRUE(link.FeedbackLamp());

    uint16_t count = 0;
    EXPECT_FALSE(registry.PollFeedback(count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(track.State, kStateNormal);

    ASSERT_TRUE(sim.SetContact(3, 5, true));
    EXPECT_TRUE(registry.PollFeedback(count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(track.State, kStateOccupied);
    EXPECT_EQ(registry.ModuleWord(3), 0x0800);
    EXPECT_TRUE(sim.WaitForLog("feedback", 2));

    ASSERT_TRUE(sim.SetContact(3, 5, false));
    EXPECT_TRUE(registry.PollFeedback(count));
    EXPECT_EQ(track.State, kStateNormal);
    EXPECT_TRUE(ui.Boxes().empty());
    track.UnregisterContacts();
    link.CloseLink();
  }
  platform::SetCurrentBus(nullptr);
}

}  // namespace
}  // namespace taviro::test
