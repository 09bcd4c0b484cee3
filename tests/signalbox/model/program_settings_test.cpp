// The signal box's settings file: defaults, read rules, limits, and writing back
// only what changed while keeping the rest of the file.
#include <functional>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "platform/profile.h"
#include "signalbox/model/program_settings.h"
#include "tests/support/ini_file_test.h"

namespace {

// The tests prepare a settings file or leave it absent, build the settings object for a 1024 by
// 768 screen, and compare its getters or the keys left on disk. Setters change only the object.
// WriteAll, or WriteConfSaveOnly for the one flag, carries changes to the file, so a write test
// sets first, writes next and reads the keys last. File entries have their own write calls and
// need neither. Key answers <missing> for an absent key, which tells "not written" apart from
// "written empty".
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

class SettingsTest : public inifile::TaviroIniTest {};

// The default height leaves 60 of the screen's 768 free, giving 708, while the default width takes
// the whole screen. A port of -1 means that none was read, since 0 is a value the file can hold.
TEST_F(SettingsTest, NoFileGivesEveryDefault) {
  taviro::ProgramSettings s(kScreenW, kScreenH);
  EXPECT_EQ(s.X(), 0);
  EXPECT_EQ(s.Y(), 0);
  EXPECT_EQ(s.Width(), kScreenW);
  EXPECT_EQ(s.Height(), kScreenH - 60);
  EXPECT_EQ(s.Port(), -1);
  EXPECT_TRUE(s.ConfSave());
  EXPECT_TRUE(s.TvrAutoSave());
  EXPECT_EQ(s.FileCount(), 0);
  EXPECT_EQ(s.AutoFileCount(), 0);
  EXPECT_EQ(s.TimerInterval(), 110);
  EXPECT_EQ(s.SendDelay(), 1);
  EXPECT_EQ(s.GoDelay(), 1);
  EXPECT_EQ(s.SearchBlockEnd(), 50);
  EXPECT_EQ(s.MaxMagAdr(), 256);
  EXPECT_EQ(s.Hp2Search(), 25);
  EXPECT_EQ(s.ProgIcon(), QStringLiteral("TAVICON1"));
  EXPECT_EQ(s.D7686StepTime(), 2000);
  EXPECT_TRUE(s.Hp2Hp1Kombi());
  EXPECT_FALSE(s.D7186LrDauerkontakt());
  EXPECT_EQ(s.TrainLabels(), QString());
  EXPECT_EQ(s.PrintMargins(), (taviro::Margins{1.0, 1.0, 1.0, 1.0}));
  EXPECT_EQ(s.ReadFileEntry(1), QString());
}

// One key in the file, one observed value.
struct ReadCase {
  // May hold several keys separated by newlines; the loop adds the last newline.
  const char* line;
  // Switches come back as bool and convert to 0 or 1, so one signature serves them and the
  // numbers.
  std::function<int(const taviro::ProgramSettings&)> field;
  int expected;
};

TEST_F(SettingsTest, EachKeyFollowsItsReadRule) {
  using S = taviro::ProgramSettings;
  // An oversized window is cut at the screen edge: MainWinX=100 with MainWinW=1000 gives 1024 -
  // 100 = 924. The 60 comes off only when no height is given: MainWinY=100 alone gives 768 - 60 -
  // 100 = 608, but with MainWinH=700 the limit is 668. A number with trailing letters counts as 0,
  // and a port without digits as -1. Switches compare case, so "On" is off, and an empty value is
  // off even where a missing key means on. The timer is raised to at least 55, and MaxMagAdr is
  // held to at most 512.
  const std::vector<ReadCase> cases = {
      {"MainWinX=120", [](const S& s) { return s.X(); }, 120},
      {"MainWinX=12abc", [](const S& s) { return s.X(); }, 0},
      {"MainWinX=-50", [](const S& s) { return s.X(); }, -50},  // may start off the screen
      {"MainWinY=x", [](const S& s) { return s.Y(); }, 0},
      {"MainWinW=5000", [](const S& s) { return s.Width(); }, kScreenW},
      {"MainWinH=5000", [](const S& s) { return s.Height(); }, kScreenH},
      {"MainWinX=100\nMainWinW=1000", [](const S& s) { return s.Width(); }, kScreenW - 100},
      {"MainWinY=100", [](const S& s) { return s.Height(); }, kScreenH - 60 - 100},
      {"MainWinY=100\nMainWinH=700", [](const S& s) { return s.Height(); }, kScreenH - 100},
      {"MainWinW=300", [](const S& s) { return s.Width(); }, 300},
      {"COMx=3", [](const S& s) { return s.Port(); }, 3},
      {"COMx=0", [](const S& s) { return s.Port(); }, 0},
      {"COMx=x", [](const S& s) { return s.Port(); }, -1},
      {"COMx=", [](const S& s) { return s.Port(); }, -1},
      {"COMx=1234", [](const S& s) { return s.Port(); }, 123},  // read as three characters
      {"ConfSave=off", [](const S& s) { return s.ConfSave(); }, 0},
      {"ConfSave=On", [](const S& s) { return s.ConfSave(); }, 0},
      {"ConfSave=", [](const S& s) { return s.ConfSave(); }, 0},
      {"ConfSave=onward", [](const S& s) { return s.ConfSave(); }, 1},
      {"TVRAutoSave=no", [](const S& s) { return s.TvrAutoSave(); }, 0},
      {"Hp2Hp1Kombi=off", [](const S& s) { return s.Hp2Hp1Kombi(); }, 0},
      {"D7186_LR_Dauerkontakt=on", [](const S& s) { return s.D7186LrDauerkontakt(); }, 1},
      {"FileCount=4", [](const S& s) { return s.FileCount(); }, 4},
      {"AutoFileCount=2", [](const S& s) { return s.AutoFileCount(); }, 2},
      {"TimerIntervall=20", [](const S& s) { return s.TimerInterval(); }, 55},
      {"TimerIntervall=55", [](const S& s) { return s.TimerInterval(); }, 55},
      {"TimerIntervall=200", [](const S& s) { return s.TimerInterval(); }, 200},
      {"MaxMagAdr=1000", [](const S& s) { return s.MaxMagAdr(); }, 512},
      {"MaxMagAdr=320", [](const S& s) { return s.MaxMagAdr(); }, 320},
      {"SendDelay=4", [](const S& s) { return s.SendDelay(); }, 4},
      {"GoDelay=9", [](const S& s) { return s.GoDelay(); }, 9},
      {"SearchBlockEnd=80", [](const S& s) { return s.SearchBlockEnd(); }, 80},
      {"Hp2Search=7", [](const S& s) { return s.Hp2Search(); }, 7},
      {"D7686StepTime=1500", [](const S& s) { return s.D7686StepTime(); }, 1500},
  };
  for (const auto& c : cases) {
    // Names the key under test in a failure message, as all cases share the same expectation line.
    SCOPED_TRACE(c.line);
    WriteKeys(QByteArray(c.line) + "\n");
    // A new object for each case keeps one case's values out of the next.
    taviro::ProgramSettings s(kScreenW, kScreenH);
    EXPECT_EQ(c.field(s), c.expected);
  }
}

// The icon name is cut to its length; file names are not, since a path cut short
// names another file, or none, at the next start.
TEST_F(SettingsTest, TextKeysAreCutToTheirLengthButFileNamesStayWhole) {
  // The path has 13 + 300 + 5 = 318 characters before its extension, so a cut at 255 would show in
  // each of the three file names.
  const QByteArray deep = "/home/anlage/" + QByteArray(300, 'd') + "/plan";
  WriteKeys("ProgIcon=TAVICON123\nTrainLabels=" + deep + ".zgl\nFile1=" + deep + ".tvr,10,20,300,200,Normal" +
            "\nAutoFile1=" + deep + ".bef\n");
  taviro::ProgramSettings s(kScreenW, kScreenH);
  // Ten characters are given and the first eight remain.
  EXPECT_EQ(s.ProgIcon(), QStringLiteral("TAVICON1"));
  EXPECT_EQ(s.TrainLabels(), QString::fromLatin1(deep + ".zgl"));
  EXPECT_EQ(s.ReadFileEntry(1), QString::fromLatin1(deep + ".tvr,10,20,300,200,Normal"));
  EXPECT_EQ(s.ReadAutoFileEntry(1), QString::fromLatin1(deep + ".bef"));
}

// A single number applies to all four sides. A key that is present but empty gives 0, unlike a
// missing key, which gives the default of 1.0.
TEST_F(SettingsTest, MarginsAreReadFromTheFile) {
  WriteKeys("Druckrand=2.5\n");
  EXPECT_EQ(taviro::ProgramSettings(kScreenW, kScreenH).PrintMargins(),
            (taviro::Margins{2.5, 2.5, 2.5, 2.5}));
  WriteKeys("Druckrand=\n");
  EXPECT_EQ(taviro::ProgramSettings(kScreenW, kScreenH).PrintMargins(), (taviro::Margins{0, 0, 0, 0}));
}

// Defaults alone are no reason to create a file.
TEST_F(SettingsTest, UnchangedSettingsWriteNothing) {
  taviro::ProgramSettings s(kScreenW, kScreenH);
  s.WriteAll();
  EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(SettingsTest, WriteAllWritesOnlyChangedKeysAndKeepsTheRestOfTheFile) {
  // The COMx in [Other] must be neither read nor changed. TimerIntervall=20 is below the limit and
  // is raised when read, so writing back the value in use would turn it into 55.
  const QByteArray original =
      "; hand-tuned\n[Other]\nCOMx=9\n\n[TAVIRO 1.00]\nMainWinX=10\nTimerIntervall=20\n; keep me\nCOMx=2\n"
      "TrainLabels=A.ZGL\nDruckrand=1.0,1.0,1.0,1.0\n";
  WriteFile(original);
  taviro::ProgramSettings s(kScreenW, kScreenH);
  s.WriteAll();
  EXPECT_EQ(ReadFile(), original);  // nothing changed: the file is untouched, 20 stays 20

  s.SetPort(0);
  // The first flag already has its default, so ConfSave stays absent below; only the second
  // differs and is written.
  s.SetSaveFlags(true, false);
  s.SetFileCounts(3, 1);
  s.SetTrainLabels(QStringLiteral("B.ZGL"));
  s.SetPrintMargins({1.0, 1.5, 1.0, 2.0});
  // The x position equals the one in the file; the other three values are new.
  s.SetPlacement(10, 20, 400, 300);
  s.WriteAll();
  EXPECT_EQ(Key("MainWinX"), QStringLiteral("10"));
  EXPECT_EQ(Key("MainWinY"), QStringLiteral("20"));
  EXPECT_EQ(Key("MainWinW"), QStringLiteral("400"));
  EXPECT_EQ(Key("MainWinH"), QStringLiteral("300"));
  EXPECT_EQ(Key("COMx"), QStringLiteral("0"));
  EXPECT_EQ(Key("ConfSave"), QStringLiteral("<missing>"));
  EXPECT_EQ(Key("TVRAutoSave"), QStringLiteral("off"));
  EXPECT_EQ(Key("FileCount"), QStringLiteral("3"));
  EXPECT_EQ(Key("AutoFileCount"), QStringLiteral("1"));
  EXPECT_EQ(Key("TrainLabels"), QStringLiteral("B.ZGL"));
  // Margins are written with two decimals, whatever form the file had before.
  EXPECT_EQ(Key("Druckrand"), QStringLiteral("1.00,1.50,1.00,2.00"));
  EXPECT_EQ(Key("TimerIntervall"), QStringLiteral("20"));  // never written
  const QByteArray now = ReadFile();
  EXPECT_TRUE(now.startsWith("; hand-tuned\n[Other]\nCOMx=9\n"));
  EXPECT_TRUE(now.contains("; keep me\n"));
}

TEST_F(SettingsTest, TurningSavingOffIsItselfRemembered) {
  WriteKeys("COMx=2\n");
  taviro::ProgramSettings s(kScreenW, kScreenH);
  s.SetPort(3);
  s.SetPrintMargins({2, 2, 2, 2});
  s.SetSaveFlags(false, true);
  // With saving off, the new port and margins must be lost, yet the switch itself has to reach the
  // file, or the next start would save again.
  s.WriteConfSaveOnly();
  EXPECT_EQ(Key("ConfSave"), QStringLiteral("off"));
  EXPECT_EQ(Key("COMx"), QStringLiteral("2"));
  EXPECT_EQ(Key("Druckrand"), QStringLiteral("<missing>"));
  // A second object stands for the next program start.
  EXPECT_FALSE(taviro::ProgramSettings(kScreenW, kScreenH).ConfSave());
}

TEST_F(SettingsTest, FirstRunWritesThePortChosenAtStart) {
  taviro::ProgramSettings s(kScreenW, kScreenH);
  ASSERT_EQ(s.Port(), -1);
  // The port moves from -1 to 1, which counts as a change even with no file; the untouched window
  // position stays out.
  s.SetPort(1);
  s.WriteAll();
  EXPECT_EQ(Key("COMx"), QStringLiteral("1"));
  EXPECT_EQ(Key("MainWinX"), QStringLiteral("<missing>"));
}

TEST_F(SettingsTest, FileEntriesAreWrittenEveryTime) {
  taviro::ProgramSettings s(kScreenW, kScreenH);
  // No WriteAll follows: the entry is in place as soon as the call returns. The two lists are
  // numbered separately, and entry 2 may exist without entry 1.
  s.WriteFileEntry(1, QStringLiteral("/home/a/bahnhof.tvr,0,0,300,200,Normal"));
  s.WriteAutoFileEntry(2, QStringLiteral("/home/a/abend.bef"));
  EXPECT_EQ(s.ReadFileEntry(1), QStringLiteral("/home/a/bahnhof.tvr,0,0,300,200,Normal"));
  EXPECT_EQ(s.ReadAutoFileEntry(2), QStringLiteral("/home/a/abend.bef"));
  EXPECT_EQ(Key("FileCount"), QStringLiteral("<missing>"));  // the counts go with the other settings
}

}  // namespace
