#pragma once
// One simulated line for the two programs of the suite: the interface simulator on
// a pseudo-terminal, COM1 mapped to it in the WIN.INI of a temporary Windows
// directory, both programs' settings on COM1, a private lock folder, a vehicle
// file with one loco, and (where the machine has one) a private D-Bus daemon, so
// that other tests running at the same time never hear our emergency stops.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "locos/model/vehicle.h"
#include "locos/model/vehicle_file.h"
#include "locos/model/vehicle_list.h"
#include "platform/profile.h"
#include "simulator/sim_harness.h"

namespace e2e {

inline constexpr int kLocoAddress = 12;

// The loco control's files in a Windows directory: its settings on COM1 with the
// vehicle file FAHRZEUG.DAT, which holds one loco with functions, standing, light
// off. False when a file could not be written.
inline bool WriteLocoControlFiles(const QString& windowsDir, const char* name, int address) {
  const QDir dir(windowsDir);
  const QString vehicles = dir.filePath(QStringLiteral("FAHRZEUG.DAT"));
  morant::VehicleList list;
  auto loco = std::make_unique<morant::FunctionLoco>();
  loco->name = morant::PadOem(name, morant::kNameLength);
  loco->address = address;
  list.Append(std::move(loco));
  morant::VehicleFile file;
  if (!file.Save(vehicles, list)) return false;
  QFile ini(dir.filePath(QStringLiteral("MORANT.INI")));
  const QByteArray settings = "[MORANT 1.00]\nCOMx=1\nLocoFile=" + vehicles.toUtf8() + "\n";
  return ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(settings) == settings.size();
}

// A dbus-daemon of our own; Address() is empty when none could be started.
class PrivateBus {
 public:
  PrivateBus() = default;
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  ~PrivateBus() { Stop(); }

  bool Start() {
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(3000)) return false;
    while (!daemon_.canReadLine()) {
      if (!daemon_.waitForReadyRead(3000)) {
        Stop();
        return false;
      }
    }
    address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
    return !address_.isEmpty();
  }
  void Stop() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(3000)) {
      daemon_.kill();
      daemon_.waitForFinished(3000);
    }
  }
  const QString& Address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

// The Windows directory, lock folder and simulator of one test.
class SimulatedLine {
 public:
  explicit SimulatedLine(bool pacing) {
    sim::SimHarness::Options options;
    options.pacing = pacing;
    sim_ = std::make_unique<sim::SimHarness>(options);
  }

  // False with Error() when a part could not be set up.
  bool Start() {
    if (!dir_.isValid()) return Fail("no temporary folder");
    lockDir_ = dir_.filePath(QStringLiteral("lock"));
    if (!QDir().mkpath(lockDir_)) return Fail("no lock folder");
    if (!sim_->Start()) return Fail("simulator: " + sim_->ErrorText());
    const QString ports =
        QStringLiteral("[ports]\nCOM1:=%1\n").arg(QString::fromStdString(sim_->SlavePath()));
    if (!Write("WIN.INI", ports.toUtf8())) return Fail("WIN.INI");
    if (!Write("TAVIRO.INI", "[TAVIRO 1.00]\nCOMx=1\n")) return Fail("TAVIRO.INI");
    if (!WriteLocoControlFiles(dir_.path(), "BR 212", kLocoAddress))
      return Fail("MORANT.INI or vehicle file");
    return true;
  }

  sim::SimHarness& Sim() { return *sim_; }
  QString WindowsDir() const { return dir_.path(); }
  QString LockDir() const { return lockDir_; }
  QString VehiclePath() const { return dir_.filePath(QStringLiteral("FAHRZEUG.DAT")); }
  const std::string& Error() const { return error_; }
  size_t Count(const char* kind) const { return sim_->Records(kind).size(); }

 private:
  bool Write(const char* name, const QByteArray& text) {
    QFile f(dir_.filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
  }
  bool Fail(const std::string& text) {
    error_ = text;
    return false;
  }

  QTemporaryDir dir_;
  QString lockDir_;
  std::unique_ptr<sim::SimHarness> sim_;
  std::string error_;
};

}  // namespace e2e
