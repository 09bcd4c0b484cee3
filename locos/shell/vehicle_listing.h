#pragma once
// "morant --list FILE.dat": the printable vehicle list written beside the file
// and shown, without any window. The same load and list code as the program's.
#include <QByteArray>
#include <QString>

namespace morant {

struct ListingResult {
  int exitStatus = 0;  // 0 written, 1 the file did not load or the list was not written
  QString prnPath;     // where the list went
  QByteArray output;   // the list for stdout (UTF-8)
  QString errors;      // the messages for stderr, one a line
};

ListingResult ListVehicleFile(const QString& fileName);

}  // namespace morant
