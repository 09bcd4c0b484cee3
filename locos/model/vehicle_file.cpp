/*
 * Turns a vehicle list into the bytes of a vehicle file and back, and carries out loading, saving
 * and changing files with the messages the user sees. The layout is a header record whose name
 * holds the version, then one typed record per vehicle, then a zero word. ReadVehicles and
 * WriteVehicles work on bytes in memory only; the VehicleFile methods add disk access, dialogs and
 * the remembered file name and version. That file name is kept only after a complete load, and a
 * complete load is also what queues the vehicles' states for sending when a queue is given.
 */
#include "locos/model/vehicle_file.h"

#include <set>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "locos/model/send_queue.h"
#include "locos/model/vehicle_list.h"
#include "platform/codepages.h"
#include "platform/stream.h"
#include "platform/ui.h"
#include "shared/dialogs/model/file_helpers.h"

namespace morant {
namespace {

const QString kAppTitle = QStringLiteral("Loksteuerung");

void Inform(const QString& text) {
  platform::CurrentUi().MessageBox(text, kAppTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace

// The whole text must match one of the four known versions; otherwise the result is false and
// *version stays untouched.
bool VersionFromString(const QByteArray& text, FileVersion* version) {
  if (text == kVersionMoravel11) {
    *version = FileVersion::Moravel11;
  } else if (text == kVersionMoravel12) {
    *version = FileVersion::Moravel12;
  } else if (text == kVersionMoravel13) {
    *version = FileVersion::Moravel13;
  } else if (text == kVersionMorant13) {
    *version = FileVersion::Morant13;
  } else {
    return false;
  }
  return true;
}

// Until the header is accepted, neither list nor versionText is touched, so a foreign file leaves
// the caller's vehicles in place. After that the list is replaced, and even an Error or Incomplete
// result leaves the vehicles read so far in it.
LoadResult ReadVehicles(const QByteArray& data, VehicleList& list, int maxVehicles, QByteArray* versionText) {
  platform::InStream in(data);
  // The header is a decoder record whose name is the version; its own symbol field
  // follows the header's version, not that of any file read before.
  if (in.Remaining() < 2 || in.GetWord() != kTypeVehicle) return LoadResult::NoVehicleData;
  // Room for the 16 name bytes and the count byte; the symbol word that newer versions add is
  // covered by the Failed check below.
  if (in.Remaining() < kNameLength + 1) return LoadResult::NoVehicleData;
  FileVersion version{};
  const QByteArray header = in.GetFixedString(kNameLength);
  if (!VersionFromString(header, &version)) return LoadResult::NoVehicleData;
  // The stored vehicle count is skipped: the loop relies on the end marker alone, since the count
  // is written modulo 256.
  in.GetByte();
  if (version != FileVersion::Moravel11) in.GetInt16();
  if (in.Failed()) return LoadResult::NoVehicleData;

  if (versionText != nullptr) *versionText = header;
  list.Clear();
  bool incomplete = false;
  bool error = false;
  for (;;) {
    if (in.Remaining() < 2) {  // no end marker
      error = true;
      break;
    }
    const uint16_t type = in.GetWord();
    // Tested before the limit, so a file with exactly maxVehicles vehicles and its end marker
    // still loads as Success.
    if (type == 0) break;
    if (list.Count() >= maxVehicles) {
      incomplete = true;
      break;
    }
    std::unique_ptr<Vehicle> vehicle = CreateVehicle(type);
    // Records carry no length, so after an unknown type the start of the next record cannot be
    // found and reading has to stop.
    if (vehicle == nullptr) {
      error = true;
      break;
    }
    vehicle->ReadBody(in, version);
    list.Append(std::move(vehicle));
    if (in.Failed()) {  // cut short: kept with what could be read
      error = true;
      break;
    }
  }
  list.SetModified(false);
  list.ClearVehicleFlags();
  if (incomplete) return LoadResult::Incomplete;
  if (error) return LoadResult::Error;
  if (list.IsEmpty()) return LoadResult::NoVehicleInformation;
  return LoadResult::Success;
}

// Writes the Morant13 layout whatever version the list was loaded from, so saving an older file
// converts it.
QByteArray WriteVehicles(const VehicleList& list, bool storeSpeed) {
  platform::OutStream out;
  out.PutWord(kTypeVehicle);
  out.PutFixedString(kVersionMorant13, kNameLength);
  // One byte holds the count, so 256 vehicles are stored as 0 and 300 as 44.
  out.PutByte(static_cast<uint8_t>(list.Count() % 256));
  out.PutInt16(1);
  for (int i = 0; i < list.Count(); ++i)
    list.At(i)->Write(out, storeSpeed);
  out.PutWord(0);
  return out.Data();
}

QString PrintableListName(const QString& fileName) {
  return dialogs::BackupName(fileName, QStringLiteral(".PRN"));
}

QByteArray PrintableList(const VehicleList& list, const QString& prnPath) {
  const QByteArray crlf = "\r\n";
  // The list is one code page throughout, that of the names.
  const QByteArray title = "In Datei " + platform::UnicodeToOem(prnPath) + " enthaltene Fahrzeuge";
  QByteArray text = title + crlf + QByteArray(title.size(), '=') + crlf + crlf;
  text += QByteArray("Dateiversion ") + kVersionMorant13 + crlf;
  if (list.IsEmpty()) {
    text += "Keine Fahrzeuge enthalten" + crlf;
    return text;
  }
  // Vehicles whose list lines are identical share one entry, so the number printed below can be
  // smaller than list.Count().
  std::set<QByteArray> lines;  // byte order, each line once
  for (int i = 0; i < list.Count(); ++i)
    lines.insert(list.At(i)->ListLine());
  text += QByteArray::number(static_cast<int>(lines.size())) + " Fahrzeuge enthalten" + crlf + crlf;
  text += "Adresse  Name              Beschreibung" + crlf;
  text += "-------  ----------------  -------------------------------" + crlf;
  for (const QByteArray& line : lines)
    text += line + crlf;
  return text;
}

// Loads without any message, so that callers can decide what to show and what to do with a partial
// list.
LoadResult VehicleFile::LoadQuietly(const QString& name, VehicleList& list, QByteArray* version) {
  QFile file(name);
  if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) return LoadResult::CannotOpen;
  // A file far beyond any real layout is read only up to the budget.
  const QByteArray data = file.read(kMaxFileSize + 1);
  // The one byte requested beyond the budget tells a file of exactly kMaxFileSize from a longer
  // one.
  const bool cut = data.size() > kMaxFileSize;
  const LoadResult result = ReadVehicles(cut ? data.left(kMaxFileSize) : data, list, kMaxVehicles, version);
  // Cutting the data can itself break a record or lose the end marker, so an error is then
  // reported as an incomplete load. If the end marker lies within the budget, the result stands as
  // it is.
  if (result == LoadResult::Error && cut) return LoadResult::Incomplete;
  return result;
}

void VehicleFile::ShowLoadMessage(LoadResult result, const QString& name) {
  switch (result) {
    case LoadResult::NoVehicleData:
      Inform(name + QStringLiteral(" enthält keine Fahrzeugdaten!"));
      break;
    case LoadResult::NoVehicleInformation:
      Inform(QStringLiteral("Fahrzeugdatei ") + name +
             QStringLiteral(" enthält keine Fahrzeuginformationen!"));
      break;
    case LoadResult::Incomplete:
      Inform(QStringLiteral("Fahrzeugdatei ") + name +
             QStringLiteral(" konnte nicht vollständig geladen werden!"));
      break;
    case LoadResult::Error:
      Inform(QStringLiteral("Fehler in Fahrzeugdatei ") + name + QStringLiteral("!"));
      break;
    // Success needs no message, and a file that cannot be opened is passed over silently here; the
    // caller still gets the result.
    case LoadResult::Success:
    case LoadResult::CannotOpen:
      break;
  }
}

LoadResult VehicleFile::Load(const QString& name, VehicleList& list, SendQueue* queue) {
  QByteArray version;
  const LoadResult result = LoadQuietly(name, list, &version);
  ShowLoadMessage(result, name);
  // The version stays empty when the file could not be opened or its header was refused; the
  // previous version_ is then kept.
  if (!version.isEmpty()) version_ = version;
  if (result == LoadResult::Success) {
    SetFileName(name);
    if (queue != nullptr) SendStateAll(list, *queue);
  } else {
    // A later save asks for a name instead of overwriting a file that did not load.
    fileName_.clear();
  }
  return result;
}

// Returns true once the vehicle file itself is written, even if the printable list fails. The
// modified flags are cleared only after that write, so a failed save leaves the list marked as
// changed.
bool VehicleFile::Save(const QString& name, VehicleList& list) {
  if (name.isEmpty()) return false;
  const QByteArray data = WriteVehicles(list, speedStore);
  if (dialogs::WriteFileReplacing(name, data, QStringLiteral(".BAK")) != dialogs::WriteOutcome::Written) {
    // The old file and its backup are as they were.
    Inform(QStringLiteral("Fahrzeugdatei ") + name + QStringLiteral(" konnte nicht gespeichert werden!"));
    return false;
  }
  version_ = kVersionMorant13;
  list.ClearVehicleFlags();
  list.SetModified(false);
  const QString prn = PrintableListName(name);
  // Must be asked before the write, because the message adds its warning about an outdated list
  // only if one already existed.
  const bool hadList = QFileInfo::exists(prn);
  if (dialogs::WriteFileReplacing(prn, PrintableList(list, QFileInfo(prn).absoluteFilePath()), QString()) !=
      dialogs::WriteOutcome::Written) {
    // The vehicles are saved; only the printable list lags behind, and a list left from
    // before must not pass for the current one.
    Inform(QStringLiteral("Fahrzeugliste ") + prn + QStringLiteral(" konnte nicht geschrieben werden!") +
           (hadList ? QStringLiteral("\n\rDie vorhandene Liste zeigt noch den alten Stand.") : QString()));
  }
  return true;
}

// Replaces the list by the contents of another file; false means the switch did not take place and
// list still holds its vehicles. The new file is read into a separate list first, so cancelling or
// a failed save can still back out.
bool VehicleFile::ChangeFile(VehicleList& list, SendQueue* queue,
                             const std::function<QString(const QString&)>& askName,
                             const std::function<void()>& closeThrottles) {
  const QString newName = askName ? askName(fileName_) : QString();
  if (newName.isEmpty() || newName == fileName_) return false;
  VehicleList fresh;
  QByteArray version;
  const LoadResult result = LoadQuietly(newName, fresh, &version);
  ShowLoadMessage(result, newName);
  // A damaged or incomplete file is accepted as long as it yielded at least one vehicle.
  if (fresh.IsEmpty()) return false;

  if (list.IsModified()) {
    const int answer = platform::CurrentUi().MessageBox(
        QStringLiteral("Sie haben die bisherige Fahrzeugliste verändert!\n\rÄnderungen in Datei ") +
            fileName_ + QStringLiteral(" speichern?"),
        kAppTitle, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (answer == platform::IDCANCEL) return false;
    if (answer == platform::IDYES) {
      // The changed list is freed by the switch: without a saved copy it stays.
      QString target = fileName_;
      // After an incomplete load there is no remembered name, so the user is asked for one; an
      // empty answer abandons the switch.
      if (target.isEmpty() && askName) target = askName(QString());
      if (target.isEmpty() || !Save(target, list)) return false;
    }
  } else if (saveOnChange) {
    Save(list);
  }

  // Throttle windows must close while their vehicles still exist, as the old ones are destroyed
  // with fresh on return.
  if (closeThrottles) closeThrottles();
  list.Swap(fresh);  // the old vehicles go with fresh, and their queue entries with them
  list.SetModified(false);
  version_ = version;
  if (result == LoadResult::Success) {
    SetFileName(newName);
    if (queue != nullptr) SendStateAll(list, *queue);
  } else {
    // As in Load, a partly read file loses its name, so that the shortened list is not saved over
    // it unasked.
    fileName_.clear();
  }
  return true;
}

}  // namespace morant
