// What both programs keep in their initialisation files the same way: the margins
// rule and the main window's placement.
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QFile>

#include "platform/profile.h"
#include "shared/settings/settings_rules.h"
#include "shared/settings/window_placement.h"
#include "tests/support/ini_file_test.h"

namespace {

// Checks the text form of four margins in both directions, and a window placement against
// initialisation files on disk. The margins pass through ParseMargins and FormatMargins as plain
// values. For the placement a FakeOwner plays the main window: SetOwner connects it,
// StorePlacement takes its state and WritePlacement puts the result into the file. The screen size
// is handed to each placement and fills in a width the file does not give.
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

TEST(MarginRule, LastValueRepeatsForTheMissingOnes) {
  // Besides the repeating, an empty text gives four zeros, 1e1 reads as 10 and a fifth value is
  // dropped. The unreadable x takes up two places with 0, so the 3 in "0.5,x,3" becomes the fourth
  // margin, not the third.
  const std::vector<std::pair<QString, taviro::Margins>> cases = {
      {QStringLiteral("1.0,1.5,1.0,2.0"), {1.0, 1.5, 1.0, 2.0}},
      {QStringLiteral("2.5"), {2.5, 2.5, 2.5, 2.5}},
      {QStringLiteral("1.0,2.0"), {1.0, 2.0, 2.0, 2.0}},
      {QString(), {0, 0, 0, 0}},
      {QStringLiteral("0.5,x,3"), {0.5, 0, 0, 3}},
      {QStringLiteral("1e1,2"), {10, 2, 2, 2}},
      {QStringLiteral("1,2,3,4,5"), {1, 2, 3, 4}},
  };
  for (const auto& [text, margins] : cases) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(taviro::ParseMargins(text), margins);
  }
  EXPECT_EQ(taviro::FormatMargins({1.0, 1.5, 1.0, 2.0}), QStringLiteral("1.00,1.50,1.00,2.00"));
  // Two decimals with rounding, so 12.346 becomes 12.35; a negative margin keeps its sign.
  EXPECT_EQ(taviro::FormatMargins({12.346, 0, -1, 0.25}), QStringLiteral("12.35,0.00,-1.00,0.25"));
}

class PlacementTest : public inifile::TaviroIniTest {};

class FakeOwner : public taviro::PlacementOwner {
 public:
  bool visible = true, minimised = false, maximised = false;
  // Edges, not sizes: 830 - 30 gives the width 800 and 640 - 40 the height 600 expected below.
  Frame rect{30, 40, 830, 640};
  bool IsVisible() const override { return visible; }
  bool IsMinimised() const override { return minimised; }
  bool IsMaximised() const override { return maximised; }
  Frame WindowRect() const override { return rect; }
};

TEST_F(PlacementTest, PlacementIsTakenOnlyFromANormalVisibleWindow) {
  WriteKeys("MainWinX=5\nMainWinY=6\nMainWinW=500\nMainWinH=400\n");
  const QByteArray original = ReadFile();
  FakeOwner owner;
  for (auto state : {&FakeOwner::minimised, &FakeOwner::maximised}) {
    FakeOwner odd;
    // One flag is set per round while visible stays true, so a refusal can only come from that
    // flag.
    odd.*state = true;
    taviro::WindowPlacement p(QStringLiteral("TAVIRO.INI"), QStringLiteral("TAVIRO 1.00"), kScreenW,
                              kScreenH);
    p.SetOwner(&odd);
    p.StorePlacement();
    p.WritePlacement();
    EXPECT_EQ(ReadFile(), original);
  }
  taviro::WindowPlacement p(QStringLiteral("TAVIRO.INI"), QStringLiteral("TAVIRO 1.00"), kScreenW, kScreenH);
  p.SetOwner(&owner);
  p.StorePlacement();
  EXPECT_EQ(p.Width(), 800);
  EXPECT_EQ(p.Height(), 600);
  p.WritePlacement();
  EXPECT_EQ(Key("MainWinX"), QStringLiteral("30"));
  EXPECT_EQ(Key("MainWinH"), QStringLiteral("600"));
}

TEST_F(PlacementTest, PlacementServesAnotherProgramsFileAndSection) {
  QFile f(dir.filePath(QStringLiteral("MORANT.INI")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[MORANT 1.00]\nMainWinX=77\n");
  f.close();
  taviro::WindowPlacement p(QStringLiteral("MORANT.INI"), QStringLiteral("MORANT 1.00"), kScreenW, kScreenH);
  EXPECT_EQ(p.X(), 77);
  // Without MainWinW the width is what remains right of X: 1024 - 77 = 947.
  EXPECT_EQ(p.Width(), kScreenW - 77);
}

}  // namespace
