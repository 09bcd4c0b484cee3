/*
 * Keeps the program's options in memory for one run and gives the changed ones back to the INI
 * file. The constructor reads them, the window placement first through the base class, and stores
 * keys that can be written twice: as a working value and as the value last known to be in the
 * file. Setters touch the working value alone, and WriteAll compares the two to decide what to
 * write. The numbered File and AutoFile entries bypass this scheme and go to the file on each
 * call.
 */
#include "signalbox/model/program_settings.h"

#include <algorithm>

#include "platform/profile.h"

namespace taviro {
namespace {

const QString kSection = QString::fromLatin1(kSettingsSection);

}  // namespace

ProgramSettings::ProgramSettings(int screenWidth, int screenHeight, const QString& fileName)
    : WindowPlacement(fileName, kSection, screenWidth, screenHeight) {
  const QString& file = FileName();
  auto readInt = [&](const char* key, int fallback) {
    return platform::GetPrivateProfileInt(kSection, QString::fromLatin1(key), fallback, file);
  };
  // The size passed on is one more than the text length, for the terminating null that the Windows
  // call of this name counts: 8 for ProgIcon becomes 9.
  auto readText = [&](const char* key, const char* fallback, int maxChars) {
    return platform::GetPrivateProfileString(kSection, QString::fromLatin1(key),
                                             QString::fromLatin1(fallback), maxChars + 1, file);
  };

  port_ = loadedPort_ = ReadConvertedInteger(kSection, QStringLiteral("COMx"), 3, -1, file);
  confSave_ = loadedConfSave_ = ReadOnOff(kSection, QStringLiteral("ConfSave"), true, file);
  tvrAutoSave_ = loadedTvrAutoSave_ = ReadOnOff(kSection, QStringLiteral("TVRAutoSave"), true, file);
  fileCount_ = loadedFileCount_ = readInt("FileCount", 0);
  autoFileCount_ = loadedAutoFileCount_ = readInt("AutoFileCount", 0);
  // The system timer cannot tick faster than every 55 ms.
  timerInterval_ = std::max(55, readInt("TimerIntervall", 110));
  sendDelay_ = readInt("SendDelay", 1);
  goDelay_ = readInt("GoDelay", 1);
  searchBlockEnd_ = readInt("SearchBlockEnd", 50);
  // Capped at 512: a missing key gives 256, an entry of 1000 gives 512. The capped value is not
  // written back, so the file keeps its 1000.
  maxMagAdr_ = std::min(512, readInt("MaxMagAdr", 256));
  hp2Search_ = readInt("Hp2Search", 25);
  progIcon_ = readText("ProgIcon", "TAVICON1", 8);
  d7686StepTime_ = readInt("D7686StepTime", 2000);
  hp2Hp1Kombi_ = ReadOnOff(kSection, QStringLiteral("Hp2Hp1Kombi"), true, file);
  d7186LrDauerkontakt_ = ReadOnOff(kSection, QStringLiteral("D7186_LR_Dauerkontakt"), false, file);
  trainLabels_ = loadedTrainLabels_ = readText("TrainLabels", "", kMaxStoredPath);
  // Later comparisons are between parsed margins, not texts, so an entry spelled differently from
  // FormatMargins stays as it is until a margin really changes.
  margins_ = loadedMargins_ = ParseMargins(readText("Druckrand", "1.0,1.0,1.0,1.0", 78));
}

void ProgramSettings::WriteAll() {
  WritePlacement();
  if (port_ != loadedPort_) Write(QStringLiteral("COMx"), QString::number(port_));
  // Called here to keep the key order. It updates loadedConfSave_ itself, so that flag is absent
  // from the assignments below.
  WriteConfSaveOnly();
  if (tvrAutoSave_ != loadedTvrAutoSave_) Write(QStringLiteral("TVRAutoSave"), OnOffText(tvrAutoSave_));
  if (fileCount_ != loadedFileCount_) Write(QStringLiteral("FileCount"), QString::number(fileCount_));
  if (autoFileCount_ != loadedAutoFileCount_)
    Write(QStringLiteral("AutoFileCount"), QString::number(autoFileCount_));
  if (trainLabels_ != loadedTrainLabels_) Write(QStringLiteral("TrainLabels"), trainLabels_);
  if (margins_ != loadedMargins_) Write(QStringLiteral("Druckrand"), FormatMargins(margins_));
  // What is in the file now counts as read, so a second write adds nothing.
  loadedPort_ = port_;
  loadedTvrAutoSave_ = tvrAutoSave_;
  loadedFileCount_ = fileCount_;
  loadedAutoFileCount_ = autoFileCount_;
  loadedTrainLabels_ = trainLabels_;
  loadedMargins_ = margins_;
}

void ProgramSettings::WriteConfSaveOnly() {
  if (confSave_ != loadedConfSave_) Write(QStringLiteral("ConfSave"), OnOffText(confSave_));
  loadedConfSave_ = confSave_;
}

void ProgramSettings::SetSaveFlags(bool confSave, bool autoSave) {
  confSave_ = confSave;
  tvrAutoSave_ = autoSave;
}

void ProgramSettings::SetFileCounts(int fileCount, int autoFileCount) {
  fileCount_ = fileCount;
  autoFileCount_ = autoFileCount;
}

// A missing key gives an empty text. The size leaves room for 103 characters more than an AutoFile
// entry gets; i = 1 reads "File1".
QString ProgramSettings::ReadFileEntry(int i) const {
  return platform::GetPrivateProfileString(kSection, QStringLiteral("File%1").arg(i), QString(),
                                           kMaxStoredPath + 104, FileName());
}

void ProgramSettings::WriteFileEntry(int i, const QString& text) const {
  Write(QStringLiteral("File%1").arg(i), text);
}

QString ProgramSettings::ReadAutoFileEntry(int i) const {
  return platform::GetPrivateProfileString(kSection, QStringLiteral("AutoFile%1").arg(i), QString(),
                                           kMaxStoredPath + 1, FileName());
}

void ProgramSettings::WriteAutoFileEntry(int i, const QString& text) const {
  Write(QStringLiteral("AutoFile%1").arg(i), text);
}

}  // namespace taviro
