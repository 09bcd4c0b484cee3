// An INSTALL.INI on a distribution disk: read into the installer's script, every
// list and name of it within what the file held.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include "fuzz_support.h"
#include "installer/install_script.h"

namespace {
// One folder serves the whole process: LLVMFuzzerInitialize makes it before the first run, and
// each run overwrites the same INSTALL.INI in it.
std::unique_ptr<QTemporaryDir> g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  g_dir = fuzzing::NewScratchDir(QStringLiteral("install"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    // The inner block closes the file, and so flushes it, before Read opens it by its path.
    // Truncate drops the tail of a longer earlier input.
    QFile file(g_dir->filePath(QStringLiteral("INSTALL.INI")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  const std::optional<installer::InstallScript> script = installer::InstallScript::Read(g_dir->path());
  fuzzing::Require(script.has_value(), "a script that is there is read");
  for (const auto& entry : script->otherIni)
    (void)installer::IniFileOfKey(entry.key);
  const size_t entries = script->copies.size() + script->systemCopies.size() + script->programItems.size() +
                         script->winIni.size() + script->systemIni.size() + script->otherIni.size();
  // Entries keeps a key once per section, and each kept key takes at least one byte of the file,
  // so the input size bounds the sum.
  fuzzing::Require(entries <= size, "no entry without a line of its own");
  return 0;
}
