#pragma once
// The vehicle file: a header record that carries the file version, one typed
// record per vehicle, and the type number 0 at the end. Files of the three
// versions of the older editor are read; this program writes only its own.
// Beside every saved file goes a printable list with the extension ".PRN".
#include <functional>

#include <QByteArray>
#include <QString>

#include "locos/model/vehicle.h"

namespace morant {

class SendQueue;
class VehicleList;

enum class LoadResult { Success, CannotOpen, NoVehicleData, NoVehicleInformation, Incomplete, Error };

// The version strings, 16 characters each.
inline constexpr char kVersionMoravel11[] = "MORAVEL 1.1     ";
inline constexpr char kVersionMoravel12[] = "MORAVEL 1.2     ";
inline constexpr char kVersionMoravel13[] = "MORAVEL 1.3     ";
inline constexpr char kVersionMorant13[] = "MORANT 1.3      ";

// The file version a version string names; false for any other text.
bool VersionFromString(const QByteArray& text, FileVersion* version);

// Reads a whole vehicle file from memory into list (emptied first), without any
// message. maxVehicles bounds what one load may take.
LoadResult ReadVehicles(const QByteArray& data, VehicleList& list, int maxVehicles,
                        QByteArray* version = nullptr);
// The bytes of a vehicle file of this program's version.
QByteArray WriteVehicles(const VehicleList& list, bool storeSpeed);
// The printable list; prnPath is the full path named in its first line.
QByteArray PrintableList(const VehicleList& list, const QString& prnPath);
// The .PRN name of a vehicle file.
QString PrintableListName(const QString& fileName);

// The program's vehicle file: its name, its version and the settings that rule
// saving.
class VehicleFile {
 public:
  // The most vehicles one load takes; beyond, the load ends as incomplete.
  static constexpr int kMaxVehicles = 10000;
  // Files larger than this are not read beyond it.
  static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& name) { fileName_ = name; }
  const QByteArray& Version() const { return version_; }

  bool speedStore = false;    // SpeedStore: save target speeds
  bool saveOnChange = false;  // FDatSave: save an unchanged list before changing the file

  // Loads the file into list and shows the message of the result. On success every
  // vehicle sends its state through queue (when given) and name becomes the current
  // file name; on any other result the current file name becomes empty.
  LoadResult Load(const QString& name, VehicleList& list, SendQueue* queue);
  // Writes list to name (the old file becomes the .BAK backup) and the .PRN list.
  // The file is written in full before it replaces anything, so a failed save
  // leaves the old file in place. Returns success; a failure is reported.
  bool Save(const QString& name, VehicleList& list);
  // Saves to the current file name; false when there is none.
  bool Save(VehicleList& list) { return !fileName_.isEmpty() && Save(fileName_, list); }

  // The change of vehicle file. askName shows the file choice with the current
  // name and returns the chosen one (empty when cancelled); closeThrottles closes
  // all throttle windows before the lists are exchanged. Returns whether the file
  // was changed.
  bool ChangeFile(VehicleList& list, SendQueue* queue, const std::function<QString(const QString&)>& askName,
                  const std::function<void()>& closeThrottles);

 private:
  LoadResult LoadQuietly(const QString& name, VehicleList& list, QByteArray* version);
  static void ShowLoadMessage(LoadResult result, const QString& name);

  QString fileName_;
  QByteArray version_;
};

}  // namespace morant
