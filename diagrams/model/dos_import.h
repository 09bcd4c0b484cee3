#pragma once
// The import of the DOS predecessor's track diagrams (.tav): reading the file's
// objects, checking them, and filling one new page per DOS page with elements of
// today's classes. Nothing is sent to the interface: the elements are placed, not
// switched.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace taviro {

class PageEditor;

inline constexpr uint16_t kDosPlainType = 2000;
inline constexpr uint16_t kDosPageNameType = 2001;
inline constexpr uint16_t kDosTrackType = 2010;
inline constexpr uint16_t kDosTurnoutType = 2011;
inline constexpr uint16_t kDosSignalType = 2012;
inline constexpr uint16_t kDosUncouplerType = 2013;
inline constexpr uint16_t kDosTurntableType = 2014;
inline constexpr uint16_t kDosRelayType = 2015;

inline constexpr int kDosLastPage = 7;
// No DOS diagram comes near this; a larger file is damaged and is not read further.
inline constexpr int kDosMaxFileSize = 1 << 20;
inline const QString kDosFilter = QStringLiteral("Gleisbilddateien (DOS)");
inline constexpr char kDosPattern[] = "*.tav";

// One object of the file with every field its type has (the others stay 0).
struct DosRecord {
  uint16_t type = 0;
  int16_t page = 0;
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  uint8_t kind = 0;
  uint8_t state = 0;
  uint8_t decoder = 0;
  uint8_t contact = 0;
  uint8_t blockBorder = 0;
  uint8_t setPosition = 0;
  uint8_t basicPosition = 0;
  uint8_t driveBSetPosition = 0;
  uint8_t driveBBasicPosition = 0;
  uint8_t rightHand = 0;
  uint16_t decoderAddress = 0;
  uint16_t secondAddress = 0;  // three-way turnouts and two-drive slips; signals: slowAddress
  uint8_t slowCommand = 0;
  uint8_t impulseCount = 0;
  uint8_t trainControl = 1;
  uint8_t socketCommand = 0;
  uint16_t catchMagnetAddress = 0;  // turntables; directionAddress is decoderAddress
  QByteArray name;                  // page names, as stored (DOS code page)
};

// A read DOS diagram, or the message that refuses it.
struct DosDiagram {
  QString error;  // empty when the file is sound
  int version = 0;
  int16_t gridSize = 20;
  std::vector<DosRecord> elements;
  // The smallest x and y of every page's elements, and the highest page used.
  std::array<int16_t, kDosLastPage + 1> minX{};
  std::array<int16_t, kDosLastPage + 1> minY{};
  int lastPage = 0;
  // The page-name objects (2 or 8); absent names are flagged.
  std::vector<QString> pageNames;
  std::vector<bool> hasPageName;
};

// The three messages of the import; fileName is the name the user chose.
QString DosMissingMessage(const QString& fileName);
QString DosNotTavMessage(const QString& fileName);
QString DosDamagedMessage(const QString& fileName);

// Reads the bytes of a .tav file. Every record is checked as it is read: a record
// that does not read, or lies on a page outside 0 to 7, outside the page's 16-bit
// positions or has a grid no page has, ends the element list, which the count check
// then reports.
DosDiagram ReadDosDiagram(const QByteArray& data, const QString& fileName);
// Reads the file (at most kDosMaxFileSize bytes are taken in).
DosDiagram ReadDosFile(const QString& fileName);

// The title of DOS page `page` of the diagram.
QString DosPageTitle(const DosDiagram& diagram, int page, const QString& fileName);

// Makes the pages: for every DOS page from 0 to the highest, newPage is asked for
// a fresh page's editor with the page's title (it may not give one: that page is
// left out), the grid is taken over, every element made and placed as the insert
// tool places it (without switching it), travel directions are updated and a
// turntable's separate tracks are removed. Returns how many elements the pages
// hold; skipped receives how many records of a kind no DOS version wrote (turnouts
// of kind 16 and more) were left out.
int BuildDosPages(const DosDiagram& diagram, const QString& fileName,
                  const std::function<PageEditor*(int page, const QString& title)>& newPage,
                  int* skipped = nullptr);

}  // namespace taviro
