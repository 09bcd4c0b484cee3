#include "locos/shell/vehicle_listing.h"

#include <QFileInfo>
#include <QSaveFile>

#include "locos/model/vehicle_file.h"
#include "locos/model/vehicle_list.h"
#include "platform/codepages.h"
#include "platform/ui.h"

namespace morant {
namespace {

// The load's message boxes as lines of text for stderr.
QString MessageLines(const std::vector<QString>& messages) {
  QString text;
  for (QString line : messages) {
    line.replace(QStringLiteral("\n\r"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += line + QLatin1Char('\n');
  }
  return text;
}

}  // namespace

ListingResult ListVehicleFile(const QString& fileName) {
  ListingResult result;
  platform::CollectingUi ui;
  VehicleList list;
  VehicleFile file;
  LoadResult loaded;
  {
    platform::ScopedUi scope(ui);
    loaded = file.Load(fileName, list, nullptr);
  }
  result.errors = MessageLines(ui.Texts());
  if (loaded == LoadResult::CannotOpen) {
    result.errors +=
        QStringLiteral("Fahrzeugdatei ") + fileName + QStringLiteral(" kann nicht geöffnet werden!\n");
  }
  if (loaded != LoadResult::Success) {
    result.exitStatus = 1;
    return result;
  }
  result.prnPath = QFileInfo(PrintableListName(fileName)).absoluteFilePath();
  const QByteArray prn = PrintableList(list, result.prnPath);
  QSaveFile out(result.prnPath);
  // A full disk can take part of the buffered list without an error from write():
  // only a flush and the size on disk say that it all arrived.
  const bool written = out.open(QIODevice::WriteOnly) && out.write(prn) == prn.size() && out.flush() &&
                       out.size() == prn.size();
  if (!written || !out.commit()) {
    result.errors += QStringLiteral("Die Fahrzeugliste ") + result.prnPath +
                     QStringLiteral(" konnte nicht geschrieben werden!\n");
    result.exitStatus = 1;
    return result;
  }
  // The list on disk keeps the names' code page; the terminal gets Unicode.
  result.output = platform::OemToUnicode(prn).toUtf8();
  return result;
}

}  // namespace morant
