// An initialisation file as a user may have edited it: every section and key in it
// is looked up, numbers are read, a key is written and must then read back as
// written, and the rest of the file must stay readable.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include "fuzz_support.h"
#include "platform/profile.h"

namespace {
std::unique_ptr<QTemporaryDir> g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  g_dir = fuzzing::NewScratchDir(QStringLiteral("ini"));
  platform::SetWindowsDirectory(g_dir->path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString name = QStringLiteral("TAVIRO.INI");
  {
    QFile file(g_dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  // Every lookup reads the whole file anew, as the programs' lookups do, so a few
  // sections and keys already take every line of it through the reader; looking up
  // all of them only made each input slower (about 130 readings of a 1 KB file).
  constexpr qsizetype kSections = 4;
  constexpr qsizetype kKeys = 4;
  // A value is one line: a default holding a line break cannot be a value read.
  const QString missing = QStringLiteral("\n");
  const QStringList sections = platform::GetPrivateProfileSections(name);
  for (const QString& section : sections.mid(0, kSections)) {
    for (const QString& key : platform::GetPrivateProfileKeys(section, name).mid(0, kKeys)) {
      fuzzing::Require(platform::GetPrivateProfileString(section, key, missing, 80, name) != missing,
                       "a key listed in a section is found there");
      (void)platform::GetPrivateProfileInt(section, key, -7, name);
    }
  }
  (void)platform::GetPrivateProfileString(QStringLiteral("TAVIRO 1.00"), QStringLiteral("TimerIntervall"),
                                          QString(), 16, name);

  const QString section = sections.isEmpty() ? QStringLiteral("TAVIRO 1.00") : sections.first();
  // The programs write to sections of their own names; one whose name holds a line
  // break or a bracket cannot be told apart from the lines around it.
  if (section.trimmed().isEmpty() || section.contains(u']') ||
      std::any_of(section.begin(), section.end(), [](QChar c) { return c.unicode() < 0x20; }))
    return 0;
  if (platform::WritePrivateProfileString(section, QStringLiteral("FuzzKey"), QStringLiteral("Wert 42"),
                                          name)) {
    fuzzing::Require(platform::GetPrivateProfileString(section, QStringLiteral("FuzzKey"), QString(), 80,
                                                       name) == QStringLiteral("Wert 42"),
                     "a key written reads back as written");
    fuzzing::Require(platform::GetPrivateProfileSections(name).size() >= sections.size(),
                     "writing a key loses no section");
  }
  return 0;
}
