// "morant --list": the printable list beside the file and on stdout, or the load
// message and a failure status.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "locos/shell/vehicle_listing.h"

namespace {

class ListingTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Copy(const char* fixture) {
    const QString to = dir.filePath(QString::fromLatin1(fixture).toUpper());
    QFile::copy(QStringLiteral(TAVIRO_TEST_DATA "/fixtures/") + QString::fromLatin1(fixture), to);
    return to;
  }
  QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(ListingTest, WritesTheListBesideTheFileAndReturnsItInUnicode) {
  const QString file = Copy("demo.dat");
  const morant::ListingResult result = morant::ListVehicleFile(file);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.errors.isEmpty()) << result.errors.toStdString();
  EXPECT_EQ(result.prnPath, dir.filePath(QStringLiteral("DEMO.PRN")));
  const QByteArray prn = Read(result.prnPath);
  // On disk the names keep the DOS code page (o-umlaut 0x94); stdout gets UTF-8.
  EXPECT_TRUE(
      prn.contains("K\x94"
                   "f II"));
  EXPECT_TRUE(result.output.contains("Köf II"));
  EXPECT_TRUE(result.output.contains("6 Fahrzeuge enthalten"));
  EXPECT_TRUE(result.output.startsWith("In Datei " + result.prnPath.toUtf8()));
  EXPECT_EQ(Read(file),
            Read(QStringLiteral(TAVIRO_TEST_DATA "/fixtures/demo.dat")));  // the file is untouched
}

TEST_F(ListingTest, AFileThatDoesNotLoadGivesItsMessageAndNoList) {
  struct Case {
    const char* fixture;  // nullptr: a file that does not exist
    const char* message;
  };
  const Case cases[] = {{"damaged.dat", "enthält keine Fahrzeugdaten!"},
                        {nullptr, "kann nicht geöffnet werden!"}};
  for (const Case& c : cases) {
    const QString file = c.fixture ? Copy(c.fixture) : dir.filePath(QStringLiteral("FEHLT.DAT"));
    const morant::ListingResult result = morant::ListVehicleFile(file);
    EXPECT_EQ(result.exitStatus, 1) << c.message;
    EXPECT_TRUE(result.errors.contains(QString::fromUtf8(c.message))) << result.errors.toStdString();
    EXPECT_TRUE(result.output.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QFileInfo(file).completeBaseName() + ".PRN")));
  }
}

}  // namespace
