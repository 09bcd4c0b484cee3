// A train-number file (.zgl): read it; what was read writes and reads back as the
// same numbers, written the same once more.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include "automation/model/train_numbers.h"
#include "fuzz_support.h"

namespace {

// The item texts in list order, so that comparing two lists also catches a changed order.
QStringList Texts(const dialogs::ItemCollection& items) {
  QStringList texts;
  for (const auto& item : items)
    texts << item->ItemText();
  return texts;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made on the first run and kept for the later ones; both files in it are overwritten each time.
  static const std::unique_ptr<QTemporaryDir> dir = fuzzing::NewScratchDir(QStringLiteral("zgl"));
  const QString input = dir->filePath(QStringLiteral("input.zgl"));
  {
    // The block ends the write: the file is closed before LoadTrainNumbers opens it by name.
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  taviro::TrainNumberList list;
  list.LoadTrainNumbers(input);
  const QString output = dir->filePath(QStringLiteral("output.zgl"));
  fuzzing::Require(list.SaveTo(output), "the numbers read can be written");
  // Kept in memory because the last check saves over this same output file.
  const QByteArray written = Read(output);
  taviro::TrainNumberList again;
  again.LoadTrainNumbers(output);
  // The list's fileName serves as the sign that loading accepted the file.
  fuzzing::Require(again.fileName == output, "a written file reads cleanly");
  fuzzing::Require(Texts(again.items) == Texts(list.items), "the numbers read back are the same");
  // The order matters: && saves first, and only then is the file read for the comparison.
  fuzzing::Require(again.SaveTo(output) && Read(output) == written, "written again, the same bytes");
  return 0;
}
