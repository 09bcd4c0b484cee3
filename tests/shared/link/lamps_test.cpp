// The two status lamps drawn on the control panel.
#include "platform/gdi.h"

#include "link_fixture.h"
#include "platform/image_dc.h"
#include "tests/support/recording_dc.h"

namespace linktest {
namespace {

struct Blit {
  platform::Point at;
  platform::Point end;
  bool operator==(const Blit&) const = default;
};

std::vector<Blit> Blits(const platform::RecordingDC& dc) {
  std::vector<Blit> blits;
  for (const auto& call : dc.Calls()) {
    if (call.kind == platform::RecordingDC::Kind::BitBlt) blits.push_back({call.points[0], call.points[1]});
  }
  return blits;
}

TEST_F(LinkTest, LampsShowThePanelAndEachLampThatIsOn) {
  const Blit panel{{10, 200}, {42, 264}};
  const Blit linkLamp{{13, 226}, {22, 238}};
  const Blit feedbackLamp{{22, 226}, {31, 238}};
  platform::RecordingDC dc;

  link.DrawLinkLamps(dc, 10, 200);
  EXPECT_EQ(Blits(dc), (std::vector<Blit>{panel}));

  Open();
  dc.Clear();
  link.DrawLinkLamps(dc, 10, 200);
  EXPECT_EQ(Blits(dc), (std::vector<Blit>{panel, linkLamp}));

  link.SetModuleCount(1);
  dc.Clear();
  link.DrawLinkLamps(dc, 10, 200);
  EXPECT_EQ(Blits(dc), (std::vector<Blit>{panel, linkLamp, feedbackLamp}));

  link.SendStop();  // the feedback lamp is only drawn with the link lamp
  dc.Clear();
  link.DrawLinkLamps(dc, 10, 200);
  EXPECT_EQ(Blits(dc), (std::vector<Blit>{panel}));
}

TEST_F(LinkTest, LampPicturesComeFromTheChosenModule) {
  Open();
  platform::ImageDC dc(64, 80, platform::RGB(0, 0, 0));
  link.DrawLinkLamps(dc, 0, 0);
  const QImage& image = dc.Image();
  // The link lamp's pixel is green, the empty feedback socket is not.
  EXPECT_GT(qGreen(image.pixel(3 + 4, 26 + 8)), 150);
  EXPECT_LT(qGreen(image.pixel(12 + 4, 26 + 8)), 100);

  link.SetBitmapModule(QStringLiteral("no-such-module"));
  platform::RecordingDC empty;
  link.DrawLinkLamps(empty, 0, 0);
  EXPECT_TRUE(empty.Calls().empty());
}

}  // namespace
}  // namespace linktest
