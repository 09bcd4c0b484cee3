// The loco control's settings file: defaults, the read rules and limits, the icon
// name, and writing back only what changed while keeping the rest of the file.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "locos/shell/loco_settings.h"
#include "platform/profile.h"

namespace {

using morant::LocoSettings;

class LocoSettingsTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  LocoSettingsTest() { platform::SetWindowsDirectory(dir.path()); }
  // The destructor body runs before members are destroyed, so the directory setting is cleared
  // while the folder still exists.
  ~LocoSettingsTest() override { platform::SetWindowsDirectory(QString()); }

  QString Path() const { return dir.filePath(QStringLiteral("MORANT.INI")); }
  // Replaces the whole file. The keys land directly behind the section header, so each must end in
  // its own newline. The comment line and [Other] section are there to show later that foreign
  // content survives a write. A failed ASSERT_TRUE leaves only this helper; the calling test runs
  // on.
  void WriteKeys(const QByteArray& keys) {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; kept\n[Other]\nx=1\n[MORANT 1.00]\n" + keys);
  }
  // A file that cannot be opened gives an empty array, the same result as an empty file.
  QByteArray ReadFile() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Reads past LocoSettings, straight from the file. The "<missing>" fallback separates an absent
  // key from one that is present but empty, which would come back as an empty string.
  QString Key(const char* key) const {
    return platform::GetPrivateProfileString(QStringLiteral("MORANT 1.00"), QString::fromLatin1(key),
                                             QStringLiteral("<missing>"), 200, QStringLiteral("MORANT.INI"));
  }
  static LocoSettings Read() { return LocoSettings(1024, 768); }
};

// No WriteKeys() call here, so each value is the fallback for an absent key. Port -1 means no port
// is set.
TEST_F(LocoSettingsTest, DefaultsWithoutAFile) {
  const LocoSettings s = Read();
  EXPECT_EQ(s.ProgIcon(), QStringLiteral("PIKTORA001"));
  EXPECT_EQ(s.IconNumber(), 1);
  EXPECT_EQ(s.LocoFile(), LocoSettings::DefaultLocoFile());
  EXPECT_TRUE(s.LocoFile().endsWith(QStringLiteral("/FAHRZEUG.DAT")));
  EXPECT_EQ(s.ThrottleCount(), 0);
  EXPECT_EQ(s.Port(), -1);
  EXPECT_TRUE(s.FDatSave());
  EXPECT_TRUE(s.ConfSave());
  EXPECT_TRUE(s.FirstClick());
  EXPECT_FALSE(s.SpeedStore());
  EXPECT_EQ(s.SendDelay(), 1);
  EXPECT_EQ(s.GoDelay(), 1);
  EXPECT_EQ(s.TimerInterval(), 110);
}

// Apart from ConfSave, each value differs from its default, so a key that was ignored would show
// up.
TEST_F(LocoSettingsTest, ValuesAsRead) {
  WriteKeys(
      "ProgIcon=PIKTORA042\nLocoFile=/data/ANLAGE.DAT\nTachoanzahl=3\nCOMx=2\nFDatSave=off\nConfSave=on\n"
      "FirstClick=Off\nSpeedStore=on\nSendDelay=4\nGoDelay=7\nTimerIntervall=200\n");
  const LocoSettings s = Read();
  EXPECT_EQ(s.IconNumber(), 42);
  EXPECT_EQ(s.LocoFile(), QStringLiteral("/data/ANLAGE.DAT"));
  EXPECT_EQ(s.ThrottleCount(), 3);
  EXPECT_EQ(s.Port(), 2);
  EXPECT_FALSE(s.FDatSave());
  EXPECT_TRUE(s.ConfSave());
  EXPECT_FALSE(s.FirstClick());  // "Off" is not "on": case counts
  EXPECT_TRUE(s.SpeedStore());
  EXPECT_EQ(s.SendDelay(), 4);
  EXPECT_EQ(s.GoDelay(), 7);
  EXPECT_EQ(s.TimerInterval(), 200);
}

// The keys form the body of the section; the other fields are the expected results. Each row
// states all four, so a rule that disturbs a neighbouring setting fails too.
struct ReadCase {
  const char* keys;
  int port;
  int timer;
  bool confSave;
  int icon;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LocoSettingsReadTest : public LocoSettingsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(LocoSettingsReadTest, ReadRules) {
  WriteKeys(GetParam().keys);
  const LocoSettings s = Read();
  EXPECT_EQ(s.Port(), GetParam().port);
  EXPECT_EQ(s.TimerInterval(), GetParam().timer);
  EXPECT_EQ(s.ConfSave(), GetParam().confSave);
  EXPECT_EQ(s.IconNumber(), GetParam().icon);
}

// PIKTORA has seven characters, so the icon number sits in characters 8 to 10. The prefix itself
// is not checked: XXXXXXX007 gives 7, while 0A7 and a name that is too short give 1. For ConfSave
// an absent key means true, but an empty one means false.
INSTANTIATE_TEST_SUITE_P(
    Table, LocoSettingsReadTest,
    ::testing::Values(ReadCase{"TimerIntervall=20\n", -1, 55, true, 1},  // the timer cannot tick faster
                      ReadCase{"TimerIntervall=55\n", -1, 55, true, 1},
                      ReadCase{"COMx=x\n", -1, 110, true, 1},  // not a number: ask
                      ReadCase{"COMx=0\n", 0, 110, true, 1}, ReadCase{"COMx=4\n", 4, 110, true, 1},
                      ReadCase{"COMx=9\n", -1, 110, true, 1},  // no such port: ask again
                      ReadCase{"ConfSave=On\n", -1, 110, false, 1},
                      ReadCase{"ConfSave=online\n", -1, 110, true, 1},  // the first two characters count
                      ReadCase{"ConfSave=\n", -1, 110, false, 1},
                      ReadCase{"ProgIcon=PIKTORA0A7\n", -1, 110, true, 1},  // no number in 8 to 10
                      ReadCase{"ProgIcon=PIKTORA165\n", -1, 110, true, 165},
                      ReadCase{"ProgIcon=PIKT\n", -1, 110, true, 1},
                      ReadCase{"ProgIcon=XXXXXXX007\n", -1, 110, true, 7}));

// A vehicle file deep in the user's folders is remembered whole: a cut path would
// open another file, or the default one, at the next start.
TEST_F(LocoSettingsTest, ALongVehicleFilePathIsKeptWhole) {
  // 13 + 300 + 9 = 322 characters, more than the 200 that Key() asks for, so the test looks at the
  // raw file instead.
  const QString deep =
      QStringLiteral("/home/anlage/") + QString(300, QLatin1Char('v')) + QStringLiteral("/LOKS.DAT");
  {
    LocoSettings s = Read();
    s.SetLocoFile(deep);
    s.WriteAll();
  }
  EXPECT_TRUE(ReadFile().contains("LocoFile=" + deep.toLatin1() + "\n"));
  EXPECT_EQ(Read().LocoFile(), deep);
}

TEST_F(LocoSettingsTest, EmptyLocoFileTakesTheDefault) {
  WriteKeys("LocoFile=\n");
  LocoSettings s = Read();
  EXPECT_EQ(s.LocoFile(), LocoSettings::DefaultLocoFile());
  // The default stands for the empty key, so it is no change to write.
  s.WriteAll();
  // An empty result shows the key is still there and still empty; "<missing>" would mean it had
  // been removed.
  EXPECT_EQ(Key("LocoFile"), QString());
}

TEST_F(LocoSettingsTest, IconNames) {
  EXPECT_EQ(LocoSettings::IconName(7), QStringLiteral("PIKTORA007"));
  EXPECT_EQ(LocoSettings::IconName(165), QStringLiteral("PIKTORA165"));
  EXPECT_EQ(LocoSettings::IconName(0), QStringLiteral("PIKTORA000"));
  EXPECT_EQ(LocoSettings::IconName(999), QStringLiteral("PIKTORA999"));
  // Three digits hold 0 to 999; a number outside that range falls back to icon 1.
  EXPECT_EQ(LocoSettings::IconName(1000), QStringLiteral("PIKTORA001"));
  EXPECT_EQ(LocoSettings::IconName(-1), QStringLiteral("PIKTORA001"));
  LocoSettings s = Read();
  s.SetIconNumber(23);
  EXPECT_EQ(s.ProgIcon(), QStringLiteral("PIKTORA023"));
  EXPECT_EQ(s.IconNumber(), 23);
}

// Here 20 is held as 55 and x as -1. A change must therefore be judged against the value after the
// read rules, not against the text in the file.
TEST_F(LocoSettingsTest, UnchangedSettingsWriteNothing) {
  WriteKeys("TimerIntervall=20\nCOMx=x\nSendDelay=3\n");
  const QByteArray before = ReadFile();
  LocoSettings s = Read();
  s.WriteAll();
  // Neither the tuning keys nor values read through a rule are rewritten.
  EXPECT_EQ(ReadFile(), before);
}

// SpeedStore and FirstClick are absent from the file at first, so this covers adding keys as well
// as replacing them.
TEST_F(LocoSettingsTest, OnlyChangedKeysAreWrittenAndTheRestIsKept) {
  WriteKeys("COMx=1\nConfSave=on\nFDatSave=on\nTimerIntervall=20\n");
  LocoSettings s = Read();
  s.SetPort(3);
  s.SetFDatSave(false);
  s.SetSpeedStore(true);
  s.SetFirstClick(false);
  s.SetIconNumber(12);
  s.SetLocoFile(QStringLiteral("/x/LOKS.DAT"));
  s.SetThrottleCount(2);
  s.WriteAll();
  EXPECT_EQ(Key("COMx"), QStringLiteral("3"));
  EXPECT_EQ(Key("FDatSave"), QStringLiteral("off"));
  EXPECT_EQ(Key("SpeedStore"), QStringLiteral("on"));
  EXPECT_EQ(Key("FirstClick"), QStringLiteral("off"));
  EXPECT_EQ(Key("ProgIcon"), QStringLiteral("PIKTORA012"));
  EXPECT_EQ(Key("LocoFile"), QStringLiteral("/x/LOKS.DAT"));
  EXPECT_EQ(Key("Tachoanzahl"), QStringLiteral("2"));
  EXPECT_EQ(Key("ConfSave"), QStringLiteral("on"));
  EXPECT_EQ(Key("TimerIntervall"), QStringLiteral("20"));  // never written: the raised value stays unsaid
  EXPECT_EQ(Key("SendDelay"), QStringLiteral("<missing>"));
  EXPECT_TRUE(ReadFile().startsWith("; kept\n[Other]\nx=1\n"));
  // A second write finds nothing new.
  const QByteArray after = ReadFile();
  // This holds only if WriteAll() takes the values just written as the new basis for comparison.
  s.WriteAll();
  EXPECT_EQ(ReadFile(), after);
}

// The port change is still pending in the object when ConfSave is written, and must not reach the
// file with it.
TEST_F(LocoSettingsTest, ConfSaveOffWritesOnlyItself) {
  WriteKeys("COMx=1\n");
  LocoSettings s = Read();
  s.SetPort(2);
  s.SetConfSave(false);
  s.WriteConfSaveOnly();
  EXPECT_EQ(Key("ConfSave"), QStringLiteral("off"));
  EXPECT_EQ(Key("COMx"), QStringLiteral("1"));
}

// Entries count from 1, and one that does not exist reads as empty. Lowering the count from 3 to 1
// makes WriteAll() delete Tacho2 and Tacho3, so no stale entries stay behind.
TEST_F(LocoSettingsTest, ThrottleEntriesAndAShorterListRemovesTheRest) {
  WriteKeys("Tachoanzahl=3\nTacho1=a\nTacho2=b\nTacho3=c\n");
  LocoSettings s = Read();
  EXPECT_EQ(s.ReadThrottleEntry(2), QStringLiteral("b"));
  EXPECT_EQ(s.ReadThrottleEntry(4), QString());
  s.WriteThrottleEntry(1, QStringLiteral("neu"));
  s.SetThrottleCount(1);
  s.WriteAll();
  EXPECT_EQ(Key("Tacho1"), QStringLiteral("neu"));
  EXPECT_EQ(Key("Tacho2"), QStringLiteral("<missing>"));
  EXPECT_EQ(Key("Tacho3"), QStringLiteral("<missing>"));
  EXPECT_EQ(Key("Tachoanzahl"), QStringLiteral("1"));
}

TEST_F(LocoSettingsTest, PlacementGoesThroughTheWindowPlacement) {
  WriteKeys("MainWinX=10\nMainWinY=20\nMainWinW=500\nMainWinH=400\n");
  LocoSettings s = Read();
  EXPECT_EQ(s.X(), 10);
  EXPECT_EQ(s.Width(), 500);
  // Only X differs from what was read; Y must still read 20 afterwards.
  s.SetPlacement(30, 20, 500, 400);
  s.WriteAll();
  EXPECT_EQ(Key("MainWinX"), QStringLiteral("30"));
  EXPECT_EQ(Key("MainWinY"), QStringLiteral("20"));
}

}  // namespace
