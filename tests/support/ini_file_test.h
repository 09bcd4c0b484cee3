#pragma once
// A GoogleTest fixture around the signal box's settings file: a Windows directory of
// the test's own, TAVIRO.INI in it written and read back as bytes, and one key as the
// profile routines read it. Header only; the test links GoogleTest itself.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/profile.h"

namespace inifile {

class TaviroIniTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TaviroIniTest() { platform::SetWindowsDirectory(dir.path()); }
  ~TaviroIniTest() override { platform::SetWindowsDirectory(QString()); }

  QString Path() const { return dir.filePath(QStringLiteral("TAVIRO.INI")); }
  void WriteFile(const QByteArray& text) {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  void WriteKeys(const QByteArray& keys) { WriteFile("[TAVIRO 1.00]\n" + keys); }
  QByteArray ReadFile() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A key of the section, "<missing>" when it is not there.
  QString Key(const char* key) const {
    return platform::GetPrivateProfileString(QStringLiteral("TAVIRO 1.00"), QString::fromLatin1(key),
                                             QStringLiteral("<missing>"), 200, QStringLiteral("TAVIRO.INI"));
  }
};

}  // namespace inifile
