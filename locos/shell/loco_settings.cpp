/*
 * Holds the loco control's settings in memory between one read in the constructor and the writes
 * at exit. Each value that has a setter is kept twice, as the current value and as the loaded one;
 * WriteAll compares the two, writes the keys that differ and then levels the copies. The
 * constructor replaces missing or out-of-range input in both copies, so a replaced value alone
 * causes no write. The throttle texts have no copy in memory: they go straight to and from the
 * file, and just their count is remembered.
 */
#include "locos/shell/loco_settings.h"

#include <algorithm>

#include <QDir>
#include <QStandardPaths>

#include "platform/profile.h"

namespace morant {
namespace {

// Built during static initialisation, so a LocoSettings object must not be a global of another
// source file, where it could be constructed before this string.
const QString kSection = QString::fromLatin1(kSettingsSection);
// Seven letters and three digits, the layout IconName writes and IconNumber takes apart.
constexpr int kMaxIconName = 10;
constexpr int kMaxThrottleText = 80;

}  // namespace

QString LocoSettings::DefaultLocoFile() {
  // The user's own vehicle file lives with the user's data, never beside an
  // installed program.
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir(base).filePath(QStringLiteral("taviro/FAHRZEUG.DAT"));
}

LocoSettings::LocoSettings(int screenWidth, int screenHeight, const QString& fileName)
    : WindowPlacement(fileName, kSection, screenWidth, screenHeight) {
  const QString& file = FileName();
  auto readInt = [&](const char* key, int fallback) {
    return platform::GetPrivateProfileInt(kSection, QString::fromLatin1(key), fallback, file);
  };
  auto readText = [&](const char* key, const QString& fallback, int maxChars) {
    // One more than the text length, because the profile call counts the terminating zero in its
    // size.
    return platform::GetPrivateProfileString(kSection, QString::fromLatin1(key), fallback, maxChars + 1,
                                             file);
  };
  auto onOff = [&](const char* key, bool defaultOn) {
    return taviro::ReadOnOff(kSection, QString::fromLatin1(key), defaultOn, file);
  };

  progIcon_ = loadedProgIcon_ = readText("ProgIcon", QStringLiteral("PIKTORA001"), kMaxIconName);
  locoFile_ = readText("LocoFile", QString(), taviro::kMaxStoredPath);
  if (locoFile_.isEmpty()) locoFile_ = DefaultLocoFile();
  // Taken after the default is filled in, so an empty LocoFile key stays empty in the file until
  // another name is set.
  loadedLocoFile_ = locoFile_;
  throttleCount_ = loadedThrottleCount_ = std::max(0, readInt("Tachoanzahl", 0));
  port_ = loadedPort_ = taviro::ReadConvertedInteger(kSection, QStringLiteral("COMx"), 3, -1, file);
  // A stored 7 becomes -1 in both copies, so WriteAll leaves the 7 in the file unless SetPort
  // brings another value.
  if (port_ < -1 || port_ > 4) port_ = loadedPort_ = -1;  // an unknown port is asked for again
  fDatSave_ = loadedFDatSave_ = onOff("FDatSave", true);
  confSave_ = loadedConfSave_ = onOff("ConfSave", true);
  firstClick_ = loadedFirstClick_ = onOff("FirstClick", true);
  speedStore_ = loadedSpeedStore_ = onOff("SpeedStore", false);
  sendDelay_ = readInt("SendDelay", 1);
  goDelay_ = readInt("GoDelay", 1);
  // A hand-set 20 is raised to 55; a missing key gives 110.
  timerInterval_ = std::max(kMinTimerInterval, readInt("TimerIntervall", 110));
}

void LocoSettings::WriteAll() {
  WritePlacement();
  if (progIcon_ != loadedProgIcon_) Write(QStringLiteral("ProgIcon"), progIcon_);
  if (locoFile_ != loadedLocoFile_) Write(QStringLiteral("LocoFile"), locoFile_);
  // With 5 throttles loaded and 3 now, the loop runs for i = 4 and 5, and the null text removes
  // Tacho4 and Tacho5. With a larger count it does not run.
  if (throttleCount_ != loadedThrottleCount_) {
    Write(QStringLiteral("Tachoanzahl"), QString::number(throttleCount_));
    // Entries of the last run beyond the new count would only confuse a reader.
    for (int i = throttleCount_ + 1; i <= loadedThrottleCount_; ++i)
      platform::WritePrivateProfileString(Section(), QStringLiteral("Tacho%1").arg(i), QString(), FileName());
  }
  if (port_ != loadedPort_) Write(QStringLiteral("COMx"), QString::number(port_));
  if (fDatSave_ != loadedFDatSave_) Write(QStringLiteral("FDatSave"), taviro::OnOffText(fDatSave_));
  // Levels its own loaded copy, which is why confSave_ is absent from the assignments below.
  WriteConfSaveOnly();
  if (firstClick_ != loadedFirstClick_) Write(QStringLiteral("FirstClick"), taviro::OnOffText(firstClick_));
  if (speedStore_ != loadedSpeedStore_) Write(QStringLiteral("SpeedStore"), taviro::OnOffText(speedStore_));
  // What is in the file now counts as read, so a second write adds nothing.
  loadedProgIcon_ = progIcon_;
  loadedLocoFile_ = locoFile_;
  loadedThrottleCount_ = throttleCount_;
  loadedPort_ = port_;
  loadedFDatSave_ = fDatSave_;
  loadedFirstClick_ = firstClick_;
  loadedSpeedStore_ = speedStore_;
}

void LocoSettings::WriteConfSaveOnly() {
  if (confSave_ != loadedConfSave_) Write(QStringLiteral("ConfSave"), taviro::OnOffText(confSave_));
  loadedConfSave_ = confSave_;
}

QString LocoSettings::ReadThrottleEntry(int i) const {
  return platform::GetPrivateProfileString(Section(), QStringLiteral("Tacho%1").arg(i), QString(),
                                           kMaxThrottleText + 1, FileName());
}

void LocoSettings::WriteThrottleEntry(int i, const QString& text) const {
  // Cut to the length ReadThrottleEntry can take back.
  Write(QStringLiteral("Tacho%1").arg(i), text.left(kMaxThrottleText));
}

// In PIKTORA042 the characters from index 7 on, 042, give 42. A name of fewer than 8 characters
// has nothing there to convert.
int LocoSettings::IconNumber() const {
  int n = 0;
  if (progIcon_.size() < 8 || !taviro::ConvertInteger(progIcon_.mid(7, 3), n)) return 1;
  return n;
}

QString LocoSettings::IconName(int n) {
  // Keeps the number to three digits: 7 gives PIKTORA007, while 1000 falls back to PIKTORA001. A
  // fourth digit would be lost to kMaxIconName at the next read.
  if (n < 0 || n >= 1000) n = 1;
  return QStringLiteral("PIKTORA%1").arg(n, 3, 10, QLatin1Char('0'));
}

void LocoSettings::SetIconNumber(int n) {
  progIcon_ = IconName(n);
}

}  // namespace morant
