// A vehicle file (.dat) of any of the four versions: read it, write the vehicles
// read in the program's own version and read that back: the same vehicles, written
// the same once more. The printable list is made of them too.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "locos/model/vehicle_file.h"
#include "locos/model/vehicle_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  morant::VehicleList list;
  QByteArray version;
  morant::ReadVehicles(bytes, list, 2000, &version);
  const bool speeds = size > 0 && (data[0] & 1) != 0;
  const QByteArray written = morant::WriteVehicles(list, speeds);
  (void)morant::PrintableList(list, QStringLiteral("/lok/FAHRZEUG.PRN"));

  morant::VehicleList again;
  const morant::LoadResult result = morant::ReadVehicles(written, again, 2000, &version);
  fuzzing::Require(again.Count() == list.Count(), "every vehicle written reads back");
  fuzzing::Require(list.IsEmpty() || result == morant::LoadResult::Success, "a written file reads cleanly");
  fuzzing::Require(morant::WriteVehicles(again, speeds) == written, "a file read back writes the same bytes");
  return 0;
}
