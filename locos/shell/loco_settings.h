#pragma once
// The settings of the loco control in "MORANT.INI", section "MORANT 1.00": read once
// at start; at exit only the keys whose value changed are written. The delays and
// the timer period are for tuning by hand and never written.
#include <QString>

#include "shared/settings/settings_rules.h"
#include "shared/settings/window_placement.h"

namespace morant {

inline constexpr const char* kSettingsFile = "MORANT.INI";
inline constexpr const char* kSettingsSection = "MORANT 1.00";

class LocoSettings : public taviro::WindowPlacement {
 public:
  // The shortest period the system timer keeps.
  static constexpr int kMinTimerInterval = 55;

  LocoSettings(int screenWidth, int screenHeight,
               const QString& fileName = QString::fromLatin1(kSettingsFile));

  // Every changed key: the placement, ProgIcon, LocoFile, Tachoanzahl, COMx and
  // the four switches.
  void WriteAll();
  // Only ConfSave, so that switching saving off is itself remembered.
  void WriteConfSaveOnly();

  // The saved throttle texts "Tacho1" ... ; entries beyond the count are removed
  // when the count is written smaller.
  QString ReadThrottleEntry(int i) const;
  void WriteThrottleEntry(int i, const QString& text) const;

  // The icon number: characters 8 to 10 of ProgIcon; 1 when they are no number.
  int IconNumber() const;
  // "PIKTORA" and n in three digits; "PIKTORA001" for n below 0 or from 1000 on.
  void SetIconNumber(int n);
  static QString IconName(int n);

  // The vehicle file when the key is missing or empty.
  static QString DefaultLocoFile();

  const QString& ProgIcon() const { return progIcon_; }
  const QString& LocoFile() const { return locoFile_; }
  void SetLocoFile(const QString& name) { locoFile_ = name; }
  int ThrottleCount() const { return throttleCount_; }
  void SetThrottleCount(int count) { throttleCount_ = count; }
  // -1 ask at start, 0 none, 1 to 4 COM1 to COM4.
  int Port() const { return port_; }
  void SetPort(int port) { port_ = port; }
  bool FDatSave() const { return fDatSave_; }
  void SetFDatSave(bool on) { fDatSave_ = on; }
  bool ConfSave() const { return confSave_; }
  void SetConfSave(bool on) { confSave_ = on; }
  bool FirstClick() const { return firstClick_; }
  void SetFirstClick(bool on) { firstClick_ = on; }
  bool SpeedStore() const { return speedStore_; }
  void SetSpeedStore(bool on) { speedStore_ = on; }
  int SendDelay() const { return sendDelay_; }
  int GoDelay() const { return goDelay_; }
  int TimerInterval() const { return timerInterval_; }

 private:
  QString progIcon_, loadedProgIcon_;
  QString locoFile_, loadedLocoFile_;
  int throttleCount_, loadedThrottleCount_;
  int port_, loadedPort_;
  bool fDatSave_, loadedFDatSave_;
  bool confSave_, loadedConfSave_;
  bool firstClick_, loadedFirstClick_;
  bool speedStore_, loadedSpeedStore_;
  int sendDelay_;
  int goDelay_;
  int timerInterval_;
};

}  // namespace morant
