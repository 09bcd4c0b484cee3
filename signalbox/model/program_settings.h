#pragma once
// The settings of the signal box in "TAVIRO.INI", section "TAVIRO 1.00": read once
// at start, and at exit only the keys that can be written, and only where their
// value changed. Most keys are for tuning by hand and never written.
#include <QString>

#include "shared/settings/settings_rules.h"
#include "shared/settings/window_placement.h"

namespace taviro {

inline constexpr const char* kSettingsFile = "TAVIRO.INI";
inline constexpr const char* kSettingsSection = "TAVIRO 1.00";

class ProgramSettings : public WindowPlacement {
 public:
  // Reads every key in the order of the file's description, the placement first.
  ProgramSettings(int screenWidth, int screenHeight,
                  const QString& fileName = QString::fromLatin1(kSettingsFile));

  // Every changed key that is written: the placement, then COMx, ConfSave,
  // TVRAutoSave, FileCount, AutoFileCount, TrainLabels, Druckrand.
  void WriteAll();
  // Only ConfSave, so that switching saving off is itself remembered.
  void WriteConfSaveOnly();

  void SetSaveFlags(bool confSave, bool autoSave);
  void SetFileCounts(int fileCount, int autoFileCount);
  QString ReadFileEntry(int i) const;
  void WriteFileEntry(int i, const QString& text) const;
  QString ReadAutoFileEntry(int i) const;
  void WriteAutoFileEntry(int i, const QString& text) const;

  // -1 not chosen yet, 0 none, 1 to 4 COM1 to COM4.
  int Port() const { return port_; }
  void SetPort(int port) { port_ = port; }
  bool ConfSave() const { return confSave_; }
  bool TvrAutoSave() const { return tvrAutoSave_; }
  int FileCount() const { return fileCount_; }
  int AutoFileCount() const { return autoFileCount_; }
  int TimerInterval() const { return timerInterval_; }
  int SendDelay() const { return sendDelay_; }
  int GoDelay() const { return goDelay_; }
  int SearchBlockEnd() const { return searchBlockEnd_; }
  int MaxMagAdr() const { return maxMagAdr_; }
  int Hp2Search() const { return hp2Search_; }
  const QString& ProgIcon() const { return progIcon_; }
  int D7686StepTime() const { return d7686StepTime_; }
  bool Hp2Hp1Kombi() const { return hp2Hp1Kombi_; }
  bool D7186LrDauerkontakt() const { return d7186LrDauerkontakt_; }
  const QString& TrainLabels() const { return trainLabels_; }
  void SetTrainLabels(const QString& fileName) { trainLabels_ = fileName; }
  const Margins& PrintMargins() const { return margins_; }
  void SetPrintMargins(const Margins& margins) { margins_ = margins; }

 private:
  int port_, loadedPort_;
  bool confSave_, loadedConfSave_;
  bool tvrAutoSave_, loadedTvrAutoSave_;
  int fileCount_, loadedFileCount_;
  int autoFileCount_, loadedAutoFileCount_;
  int timerInterval_;
  int sendDelay_;
  int goDelay_;
  int searchBlockEnd_;
  int maxMagAdr_;
  int hp2Search_;
  QString progIcon_;
  int d7686StepTime_;
  bool hp2Hp1Kombi_;
  bool d7186LrDauerkontakt_;
  QString trainLabels_, loadedTrainLabels_;
  Margins margins_, loadedMargins_;
};

}  // namespace taviro
