#pragma once
// A distribution folder made of the committed fixtures, and fresh target, Windows,
// system and menu folders, all in one temporary folder.
#include <gtest/gtest.h>

#include <functional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace installer::testing {

inline QString Fixture(const QString& name) {
  return QStringLiteral(TAVIRO_TEST_DATA "/fixtures/") + name;
}

inline QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline void Write(const QString& path, const QByteArray& contents) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(contents);
}

// The files of a folder, relative, sorted (hidden ones included).
inline QStringList FilesUnder(const QString& folder) {
  QStringList files;
  QDir root(folder);
  std::function<void(const QString&)> walk = [&](const QString& dir) {
    for (const QFileInfo& info : QDir(dir).entryInfoList(
             QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
      if (info.isDir()) {
        walk(info.absoluteFilePath());
      } else {
        files << root.relativeFilePath(info.absoluteFilePath());
      }
    }
  };
  walk(folder);
  return files;
}

class InstallTree {
 public:
  InstallTree() {
    for (const char* sub : {"dist", "win", "sys", "data", "config"})
      QDir(root.path()).mkpath(sub);
  }
  QString Path(const QString& sub) const { return root.path() + u'/' + sub; }
  // Copies a fixture into the distribution folder under a name.
  void Ship(const QString& fixture, const QString& as = QString()) const {
    const QString target = Path("dist/" + (as.isEmpty() ? fixture : as));
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(Fixture(fixture), target)) << fixture.toStdString();
  }
  void Script(const QByteArray& text) const { Write(Path("dist/INSTALL.INI"), text); }

  QTemporaryDir root;
};

}  // namespace installer::testing
