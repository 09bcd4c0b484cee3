#pragma once
// A page window whose elements register with a feedback registry, and an
// interface link on a fake port, both for the tests of the contact tracks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "elements/feedback/feedback_registry.h"
#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "tests/support/fake_serial.h"
#include "tests/support/recording_dc.h"

namespace taviro::test {

class PageOwner : public FeedbackOwner {
 public:
  std::unique_ptr<platform::DeviceContext> OpenDrawingContext() override {
    ++contextsOpened;
    return std::make_unique<platform::RecordingDC>();
  }
  void InvalidateElement(const Element& element, unsigned) override { invalidated.push_back(&element); }
  platform::Point ScrollOrigin() const override { return scroll; }
  platform::Point ScreenOrigin() const override { return screen; }
  void OpenContactTrackDialog(Element& element) override { dialogs.push_back(&element); }

  int contextsOpened = 0;
  platform::Point scroll;
  platform::Point screen;
  std::vector<const Element*> invalidated;
  std::vector<const Element*> dialogs;
};

// The signal box's link, open on COM1 of a fake port, with a manual clock.
class LinkFixture : public ::testing::Test {
 protected:
  LinkFixture() : scopedClock_(clock), scopedUi_(ui), link(fake, QStringLiteral("Gleisbildstellwerk")) {
    platform::SetCurrentBus(&bus_);
    link.InitLink();
    link.SetLinkDelays(0, 0, QStringLiteral("TAVIRO.HLP"), 0);
    int port = 1;
    link.OpenLink(port);
    fake.ClearWrites();
    registry.SetSource(&link);
    page.SetFeedbackRegistry(&registry);
  }
  ~LinkFixture() override { platform::SetCurrentBus(nullptr); }

  // The bytes of a feedback answer, two per module, high byte first.
  static std::vector<uint8_t> Answer(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
      bytes.push_back(static_cast<uint8_t>(w >> 8));
      bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    }
    return bytes;
  }

  platform::ManualClock clock{1000};
  platform::ScopedClock scopedClock_;
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi_;
  platform::LocalBus bus_;
  platform::FakeCommDriver fake;
  comlink::InterfaceLink link;
  FeedbackRegistry registry;
  PageOwner page;
};

}  // namespace taviro::test
