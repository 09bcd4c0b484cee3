/*
 * Feeds old diagram files, built in memory or taken from samples, through the import and checks
 * the pages that come out. Import() reads the bytes into a DosDiagram and, if that reports no
 * error, builds the pages through a callback that supplies an editor for each. ExpectElements()
 * then looks elements up by exact class and page position and compares named fields. Several tests
 * go on to write a page, read it back and write it again, expecting identical bytes. The last test
 * runs the import command on files in a temporary folder, including its naming of the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "diagrams/model/dos_import.h"
#include "diagrams/model/dos_import_command.h"
#include "diagrams/model/hidden_page.h"
#include "diagrams/model/page_document.h"
#include "diagrams/model/page_editor.h"
#include "diagrams/model/page_file.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "elements/solenoid/uncoupler.h"
#include "elements/tracks/track.h"
#include "elements/tracks/track_element.h"
#include "elements/turntables/turntable_7186.h"
#include "tav_fixture.h"

namespace {

using pagefixture::Bytes;
using tavfixture::Base;
using tavfixture::Tav;
using tavfixture::Version257;
using tavfixture::Version258;
using tavfixture::Version259;
using namespace taviro;

// A page made by the import, with the title the import gave it.
struct Made : HiddenPage {
  QString title;
};

struct Imported {
  DosDiagram diagram;
  // Held by pointer because the import receives the address of a page's editor; a page must not
  // move when the vector grows.
  std::vector<std::unique_ptr<Made>> pages;
  // Stays 0 when reading failed, since the pages are then never built.
  int skipped = 0;
  const std::vector<std::unique_ptr<Element>>& Elements(int page) const {
    return pages[static_cast<size_t>(page)]->page.Elements().Elements();
  }
};

Imported Import(const QByteArray& data, const QString& name = QStringLiteral("alt.tav")) {
  Imported result;
  result.diagram = ReadDosDiagram(data, name);
  // A refused file returns here with no pages, so tests must look at the error before they index
  // pages.
  if (!result.diagram.error.isEmpty()) return result;
  BuildDosPages(
      result.diagram, name,
      [&result](int, const QString& title) {
        // Called for each page the import needs. The title is kept beside the page as it was
        // passed in and also set on the page, as a caller of the import would have to do.
        result.pages.push_back(std::make_unique<Made>());
        result.pages.back()->title = title;
        result.pages.back()->page.title = title;
        return &result.pages.back()->editor;
      },
      &result.skipped);
  return result;
}

// Compares the exact class, so an element of a derived or related class at the same place is not
// accepted. x and y are page positions, after the import has moved everything by the page's
// smallest corner. If several match, the first in page order is returned.
const Element* FindOf(const Imported& imported, const std::type_info& type, int page, int16_t x, int16_t y) {
  for (const auto& e : imported.Elements(page))
    if (typeid(*e) == type && e->X == x && e->Y == y) return e.get();
  return nullptr;
}

template <class T>
const T* Find(const Imported& imported, int page, int16_t x, int16_t y) {
  // FindOf() has already matched the exact type, so the static cast can't go wrong, and a null
  // result passes through.
  return static_cast<const T*>(FindOf(imported, typeid(T), page, x, y));
}

// A field of an imported element by the name its DOS record gives it; nothing when
// the element has no such field.
std::optional<int> FieldOf(const Element& e, std::string_view name) {
  if (name == "kind") return e.Kind;
  if (name == "scale") return e.Scale;
  if (name == "width") return e.Width;
  if (name == "state") return e.State;
  // dynamic_cast also accepts derived classes, so names shared by a family of elements are
  // answered at the level where the field is declared.
  if (const auto* t = dynamic_cast<const TrackElement*>(&e)) {
    if (name == "decoder") return t->Decoder;
    if (name == "contact") return t->Contact;
    if (name == "border") return t->BlockBorder;
  }
  // This has to come before the solenoid test, which returns at once for an element that isn't a
  // solenoid article.
  if (const auto* t = dynamic_cast<const Turntable7186*>(&e)) {
    if (name == "direction") return t->directionAddress;
    if (name == "catchMagnet") return t->catchMagnetAddress;
  }
  const auto* a = dynamic_cast<const SolenoidArticle*>(&e);
  // Nothing is returned rather than 0, so a field expected on the wrong class fails even when the
  // expected value is 0.
  if (a == nullptr) return std::nullopt;
  if (name == "address") return a->decoderAddress;
  if (name == "impulses") return a->impulseCount;
  if (name == "basic") return a->basicPosition;
  if (name == "set") return a->setPosition;
  if (name == "shown") return a->shownPosition;
  if (name == "sent") return a->sentPosition;
  // The name is tested together with the cast: a turnout asked for another name falls through to
  // the checks below and ends with nothing.
  if (const auto* t = dynamic_cast<const TwoWayTurnout*>(&e); t && name == "rightHand") return t->rightHand;
  if (const auto* t = dynamic_cast<const ThreeWayTurnout*>(&e); t && name == "second")
    return t->secondAddress;
  if (const auto* d = dynamic_cast<const DoubleSlipTwoDrives*>(&e)) {
    if (name == "driveB") return d->driveBAddress;
    if (name == "driveBBasic") return d->driveBBasicPosition;
  }
  if (const auto* g = dynamic_cast<const Signal*>(&e)) {
    if (name == "style") return g->pictureStyle;
    if (name == "trainControl") return g->trainControl;
  }
  if (const auto* g = dynamic_cast<const ThreeAspectSignal*>(&e)) {
    if (name == "slow") return g->slowAddress;
    if (name == "slowCommand") return g->slowCommand;
  }
  if (const auto* u = dynamic_cast<const taviro::Uncoupler*>(&e); u && name == "socket")
    return u->socketCommand;
  return std::nullopt;
}

// An element the import should have made: its class at a place of a page, and the
// values of its fields.
struct Expected {
  int page;
  int16_t x, y;
  // A reference is enough here, because type_info objects live until the program ends.
  const std::type_info& type;
  // Just the fields a test cares about; an empty list checks that the element exists at its place
  // and no more.
  std::vector<std::pair<std::string_view, int>> fields;
};

// Elements that aren't listed are not reported, so tests that care about extra ones compare the
// element count as well.
void ExpectElements(const Imported& imported, const std::vector<Expected>& expected) {
  for (const Expected& e : expected) {
    const Element* found = FindOf(imported, e.type, e.page, e.x, e.y);
    if (found == nullptr) {
      ADD_FAILURE() << "no " << e.type.name() << " on page " << e.page << " at " << e.x << "," << e.y;
      // Going on to the next entry shows all missing elements in one run instead of stopping at
      // the first.
      continue;
    }
    // A misspelt or unsuitable field name gives an empty optional, which never equals a value and
    // so fails with that name in the message.
    for (const auto& [name, value] : e.fields)
      EXPECT_EQ(FieldOf(*found, name), std::optional<int>(value))
          << name << " of the " << found->StreamType() << " on page " << e.page << " at " << e.x << ","
          << e.y;
  }
}

TEST(DosImport, OnePageOfVersion257IsTitledAfterTheFileAndPlacedFromTheSmallestCorner) {
  const Imported r = Import(Version257());
  ASSERT_TRUE(r.diagram.error.isEmpty()) << qPrintable(r.diagram.error);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0]->title, QStringLiteral("Import aus alt.tav"));
  EXPECT_EQ(r.pages[0]->page.gridSize, 20);
  // An imported page exists in no page file yet, so it has to count as unsaved.
  EXPECT_TRUE(r.pages[0]->page.modified);
  ASSERT_EQ(r.Elements(0).size(), 4u);

  // Smallest x is 100, smallest y 50. The contact track's state 14 is shown as normal.
  ExpectElements(
      r,
      {
          {0, 0, 10, typeid(taviro::Track), {{"state", 0}, {"decoder", 3}, {"contact", 4}, {"border", 0}}},
          {0,
           40,
           0,
           typeid(DoubleSlip),
           {{"kind", 1},
            {"scale", 24},
            {"address", 77},
            {"impulses", 2},
            {"set", 1},
            {"shown", 1},
            {"sent", 1}}},
          {0, 80, 20, typeid(TwoWayTurnout), {{"kind", 3}, {"rightHand", 1}, {"address", 200}, {"basic", 1}}},
      });
}

TEST(DosImport, Version258SignalReadsItsAddressesAsBytesAndIsMovedByItsWidth) {
  Tav t(258);
  // The page's corner is (20, 28). The track at (20, 40) therefore lands at (0, 12) and the signal
  // at x 40 - 20 = 20. Addresses 250 and 251 would turn negative if their bytes were read as
  // signed.
  t.Header(kDosPlainType, 2, 20)
      .Track({0, 20, 40, 20, 20, 0, 0, 0, 0})
      .Signal({0, 40, 20, 8, 20, 3, 0, 0, 0}, 1, 0, 250, 251, 33, 1, 0)
      .End();
  const Imported r = Import(t.Data());
  ASSERT_TRUE(r.diagram.error.isEmpty()) << qPrintable(r.diagram.error);
  // Kind 3 is stored from its other corner: y 20 + width 8 = 28, the page's smallest y.
  // Older files always had train control.
  ExpectElements(r, {
                        {0,
                         20,
                         0,
                         typeid(ThreeAspectSignal),
                         {{"kind", 1},
                          {"style", 0},
                          {"address", 250},
                          {"slow", 251},
                          {"slowCommand", 33},
                          {"trainControl", 1},
                          {"set", 1}}},
                        {0, 0, 12, typeid(taviro::Track), {}},
                    });
}

TEST(DosImport, ThreePagesOfVersion259TakeTheirNamesGridAndEveryField) {
  const Imported r = Import(Version259());
  ASSERT_TRUE(r.diagram.error.isEmpty()) << qPrintable(r.diagram.error);
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.pages[0]->title, QStringLiteral("Bahnhof"));
  EXPECT_EQ(r.pages[1]->title, QStringLiteral("Ohne Seitenname"));
  EXPECT_EQ(r.pages[2]->title, QStringLiteral("Gleisharfe ä"));
  // The grid stands once in the file header and applies to all three pages.
  for (const auto& p : r.pages)
    EXPECT_EQ(p->page.gridSize, 24);

  // The third page holds two elements although its file data has four records: the plain one and
  // the signal of kind 12 are dropped.
  ASSERT_EQ(r.Elements(2).size(), 2u);
  // Page 1: the slip at (200, 100), the signal of kind 3 at (260, 90 + 10): smallest x 200, y 100.
  // Page 2: a blocking signal, a relay; the plain record (which sets the page's
  // smallest corner) and the signal of kind 12 make nothing.
  ExpectElements(
      r,
      {
          {0, 0, 0, typeid(taviro::Track), {{"border", 1}, {"decoder", 5}}},
          {0, 24, 0, typeid(ThreeWayTurnout), {{"kind", 1}, {"address", 300}, {"second", 301}, {"set", 2}}},
          {1,
           0,
           0,
           typeid(DoubleSlipTwoDrives),
           {{"kind", 1}, {"address", 310}, {"driveB", 311}, {"driveBBasic", 1}}},
          {1,
           60,
           0,
           typeid(ThreeAspectSignal),
           {{"address", 320}, {"slow", 321}, {"impulses", 2}, {"trainControl", 0}, {"scale", 24}}},
          {2, 10, 10, typeid(BlockingSignal), {{"kind", 2}}},
          {2, 34, 10, typeid(taviro::Relay), {{"address", 340}}},
      });
  // Records that make nothing by design, like those two on the third page, are not counted as
  // skipped.
  EXPECT_EQ(r.skipped, 0);
}

// The page takes the header's grid as a page keeps one: within the zoom limits and
// even, so that the page saved reopens with the same grid; its signals take it too.
TEST(DosImport, TheHeadersGridBecomesAGridAPageCanHave) {
  // 24 is kept, 17 is odd and goes down to 16, 9 and -5 are raised to 14, and 99 is lowered to 50.
  const struct {
    int16_t header;
    int16_t page;
  } cases[] = {{24, 24}, {17, 16}, {9, 14}, {99, 50}, {-5, 14}};
  for (const auto& c : cases) {
    Tav t(259);
    t.Header(kDosPlainType, 2, c.header)
        .Track({0, 0, 0, 20, 20, 0, 0, 0, 0})
        .Signal({0, 20, 0, 20, 20, 0, 0, 0, 0}, 0, 0, 5, 0, 0, 1, 1)
        .End();
    const Imported r = Import(t.Data());
    ASSERT_TRUE(r.diagram.error.isEmpty()) << c.header;
    EXPECT_EQ(r.pages[0]->page.gridSize, c.page) << c.header;
    const auto* s = Find<TwoAspectSignal>(r, 0, 20, 0);
    ASSERT_NE(s, nullptr);
    // The signal takes the corrected grid, not the header's number: with 17 in the header its
    // scale is 16.
    EXPECT_EQ(s->Scale, c.page) << c.header;
    // Reading the page and writing it again must give the same bytes. A grid changed on reopening
    // would show up here.
    const QByteArray written = PageData(r.pages[0]->page);
    EXPECT_EQ(PageData(*ReadPageData(written, QStringLiteral("g.tvr"), true, nullptr)), written) << c.header;
  }
}

TEST(DosImport, RefusalsNameTheFileAndMakeNoPage) {
  const QString name = QStringLiteral("x.tav");
  Tav tenOverNine(257);
  // The header announces ten records but nine follow, so the reader meets the end of the list too
  // early.
  tenOverNine.Header(kDosPlainType, 10, 20);
  for (int i = 0; i < 9; ++i)
    tenOverNine.Track({0, static_cast<int16_t>(20 * i), 0, 20, 20, 0, 0, 0, 0});
  tenOverNine.End();
  Tav onPageEight(259);
  // A page number of 8 counts as damage, not as a record to skip.
  onPageEight.Header(kDosPlainType, 1, 20).Track({8, 0, 0, 20, 20, 0, 0, 0, 0}).End();
  Tav wrongVersion(257);
  wrongVersion.Header(kDosPlainType, 0, 20).End();
  // Changes the version in an otherwise complete file: 300 is stored as 2C 01, low byte first, at
  // bytes 4 and 5.
  QByteArray version300 = wrongVersion.Data();
  version300[4] = static_cast<char>(300 & 0xFF);
  version300[5] = static_cast<char>(300 >> 8);

  const struct {
    QByteArray data;
    QString message;
  } cases[] = {
      {tenOverNine.Data(), QStringLiteral("Fehler in\n\r\rDatei x.tav !")},
      {onPageEight.Data(), QStringLiteral("Fehler in\n\r\rDatei x.tav !")},
      {version300, QStringLiteral("Fehler:\n\r\rDatei x.tav\n\renthält keine TAV-Datei !")},
      {QByteArray(), QStringLiteral("Fehler:\n\r\rDatei x.tav\n\renthält keine TAV-Datei !")},
      {Bytes().U16(0).data, QStringLiteral("Fehler:\n\r\rDatei x.tav\n\renthält keine TAV-Datei !")},
      {QByteArray(kDosMaxFileSize + 1, '\0'), QStringLiteral("Fehler in\n\r\rDatei x.tav !")},
  };
  for (const auto& c : cases) {
    const Imported r = Import(c.data, name);
    EXPECT_EQ(r.diagram.error, c.message);
    EXPECT_TRUE(r.pages.empty());
  }
  // Import() starts from bytes already read, so the message for a file that can't be opened has to
  // be tested through ReadDosFile().
  EXPECT_EQ(
      ReadDosFile(QStringLiteral("/nonexistent/y.tav")).error,
      QStringLiteral("Fehler:\n\r\rDatei /nonexistent/y.tav\n\rexistiert nicht oder konnte nicht geöffnet "
                     "werden!"));
}

TEST(DosImport, EveryTruncationIsRefusedWithOneOfTheThreeMessages) {
  for (const QByteArray& full : {Version257(), Version258(), Version259()}) {
    // Runs from the empty file to one byte short of the whole. Even the last byte must be
    // required, or the longest cut would be accepted.
    for (int n = 0; n < full.size(); ++n) {
      const Imported r = Import(full.left(n), QStringLiteral("t.tav"));
      // Which of the two messages appears depends on where the cut falls, so both are allowed;
      // what matters is that an error is set and no page is made.
      EXPECT_TRUE(r.diagram.error == DosNotTavMessage(QStringLiteral("t.tav")) ||
                  r.diagram.error == DosDamagedMessage(QStringLiteral("t.tav")))
          << "cut at " << n << ": " << qPrintable(r.diagram.error);
      EXPECT_TRUE(r.pages.empty());
    }
  }
}

TEST(DosImport, EveryKindOfEveryRecordImportsWithoutHarm) {
  for (const uint16_t type : {kDosTrackType, kDosTurnoutType, kDosSignalType, kDosRelayType,
                              kDosUncouplerType, kDosTurntableType}) {
    Tav t(259);
    // The header's count has to match the 256 records written below, or the file would be refused
    // as damaged.
    t.Header(kDosPlainType, 256, 20);
    for (int kind = 0; kind < 256; ++kind) {
      // Spreads the kinds over 16 columns and 16 rows, 20 apart, so that no two records share a
      // corner. Kind 37, for example, stands at x 20 * 5 = 100 and y 20 * 2 = 40.
      const Base f{0,
                   static_cast<int16_t>(20 * (kind % 16)),
                   static_cast<int16_t>(20 * (kind / 16)),
                   20,
                   20,
                   static_cast<uint8_t>(kind),
                   static_cast<uint8_t>(kind),
                   1,
                   1};
      if (type == kDosTrackType) t.Track(f);
      // Values such as 9 and 999 are put in on purpose, to see that odd field contents don't make
      // the import fail or spoil the page.
      if (type == kDosTurnoutType) t.Turnout(f, 9, 9, 9, 9, 9, 999, 999, 0);
      if (type == kDosSignalType) t.Signal(f, 9, 9, 999, 999, 0, 0, 7);
      if (type == kDosRelayType) t.Relay(f, 9, 9, 999, 0);
      if (type == kDosUncouplerType) t.Uncoupler(f, 999, static_cast<uint8_t>(kind));
      if (type == kDosTurntableType) t.Turntable(f, 999, 998);
    }
    t.End();
    const Imported r = Import(t.Data());
    ASSERT_TRUE(r.diagram.error.isEmpty()) << type;
    ASSERT_EQ(r.pages.size(), 1u);
    // Not all 256 kinds need to give an element, so the test asks for at least one and not for a
    // fixed number.
    EXPECT_GT(r.Elements(0).size(), 0u);
    for (const auto& e : r.Elements(0)) {
      if (const auto* u = dynamic_cast<const taviro::Uncoupler*>(e.get())) {
        // Whatever byte the record held for the socket, an uncoupler must end with one of the two
        // commands.
        EXPECT_TRUE(u->socketCommand == kCommandGreen || u->socketCommand == kCommandRed);
      }
    }
    // The written page reads back as it was imported.
    const QByteArray written = PageData(r.pages[0]->page);
    // A page with a field that can't be stored, or that reads back as something else, would fail
    // here or in the comparison of the bytes.
    const auto reopened = ReadPageData(written, QStringLiteral("k.tvr"), true, nullptr);
    ASSERT_NE(reopened, nullptr) << type;
    EXPECT_EQ(PageData(*reopened), written) << type;
  }
}

TEST(DosImport, UncouplersTakeKindGridAddressAndSocket) {
  // Version 258 stores the address in a byte, 259 in a word.
  for (const int version : {258, 259}) {
    // Adds the version to the failure messages in this block, including those raised inside
    // ExpectElements().
    SCOPED_TRACE(version);
    Tav t(version);
    // The smallest corner is (40, 20), so the uncouplers land at (0, 0) and (20, 0). Address 300
    // doesn't fit a byte, which is why version 258 gets 200. Socket byte 34 gives red, and 0x61
    // falls back to green.
    t.Header(kDosPlainType, 3, 20)
        .Track({0, 40, 40, 20, 20, 0, 0, 0, 0})
        .Uncoupler({0, 40, 20, 24, 24, 2, 0, 0, 0}, version == 259 ? 300 : 200, 34)
        .Uncoupler({0, 60, 20, 20, 20, 1, 0, 0, 0}, 7, 0x61)  // no socket: not a byte for the line
        .End();
    const Imported r = Import(t.Data());
    ASSERT_TRUE(r.diagram.error.isEmpty()) << version;
    ExpectElements(r, {
                          {0,
                           0,
                           0,
                           typeid(taviro::Uncoupler),
                           {{"kind", 2},
                            {"scale", 24},
                            {"width", 24},
                            {"address", version == 259 ? 300 : 200},
                            {"socket", kCommandRed}}},
                          {0, 20, 0, typeid(taviro::Uncoupler), {{"socket", kCommandGreen}}},
                      });
    const auto* u = Find<taviro::Uncoupler>(r, 0, 0, 0);
    const auto* other = Find<taviro::Uncoupler>(r, 0, 20, 0);
    ASSERT_TRUE(u && other);
    // The label joins the address and a letter for the socket: "300r" or "200r" here, and "7g" for
    // the one that fell back to green.
    EXPECT_EQ(u->LabelText(), QString::number(u->decoderAddress) + QStringLiteral("r"));
    EXPECT_EQ(other->LabelText(), QStringLiteral("7g"));
    // An invalid socket byte is replaced; the uncoupler is kept and doesn't count as skipped.
    EXPECT_EQ(r.skipped, 0);
  }
}

// A turntable at (100, 100) on grid 20 covers 100..159 both ways. The DOS program
// drew its bridge as three tracks inside it; a fourth reaches into its corner. The
// tracks that lead up to its left and right side only touch it.
TEST(DosImport, ATurntablesSeparateTracksAreRemovedAndItsApproachesStay) {
  for (const int version : {257, 259}) {
    SCOPED_TRACE(version);
    Tav t(version);
    // One bridge track comes before the turntable and the others after it, so removing them can't
    // depend on the order of the records. 513 is 0x0201: cut to a byte it would read as 1, with
    // its bytes swapped as 258.
    t.Header(kDosPlainType, 9, 20)
        .Track({0, 100, 120, 20, 20, 0, 0, 0, 0})
        .Turntable({0, 100, 100, 60, 60, 0, 0, 0, 0}, 12, version == 259 ? 513 : 13)
        .Track({0, 120, 120, 20, 20, 0, 0, 0, 0})
        .Track({0, 140, 120, 20, 20, 0, 0, 0, 0})
        .Track({0, 150, 150, 20, 20, 0, 0, 0, 0})
        .Track({0, 80, 120, 20, 20, 0, 0, 0, 0})
        .Track({0, 160, 120, 20, 20, 0, 0, 0, 0})
        .Uncoupler({0, 160, 100, 20, 20, 0, 0, 0, 0}, 5, 33)
        .Turnout({0, 200, 200, 20, 20, 16, 0, 0, 0}, 0, 0, 0, 0, 0, 9, 0, 1)  // no such kind
        .End();
    const Imported r = Import(t.Data());
    ASSERT_TRUE(r.diagram.error.isEmpty()) << version << qPrintable(r.diagram.error);
    // Just the turnout of kind 16 counts as skipped; the four tracks removed under the turntable
    // are not counted.
    EXPECT_EQ(r.skipped, 1);

    // Smallest x is 80, smallest y 100.
    ExpectElements(
        r, {{0,
             20,
             0,
             typeid(Turntable7186),
             {{"scale", 20}, {"width", 60}, {"direction", 12}, {"catchMagnet", version == 259 ? 513 : 13}}}});
    const auto* turntable = Find<Turntable7186>(r, 0, 20, 0);
    ASSERT_NE(turntable, nullptr);

    const auto& elements = r.Elements(0);
    // The turntable, the two approaches and the uncoupler. On the page the turntable covers x 20
    // to 79, so the right approach at 80 touches it without overlapping.
    ASSERT_EQ(elements.size(), 4u) << version;
    const auto* left = Find<taviro::Track>(r, 0, 0, 20);
    const auto* right = Find<taviro::Track>(r, 0, 80, 20);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_NE(Find<taviro::Uncoupler>(r, 0, 80, 0), nullptr);
    // The approaches meet the turntable at the middle of its sides.
    EXPECT_EQ(turntable->SideLink(3, 0), left);
    // Side 3 is the left and side 1 the right. Both approaches lie at y 20, in the middle third of
    // the turntable's height of 60.
    EXPECT_EQ(turntable->SideLink(1, 0), right);
    // No element keeps a link to one that went.
    auto kept = [&elements](const Element* linked) {
      // Compares addresses without following them, so a link left over from a removed element is
      // reported and not used. An empty link is fine.
      return linked == nullptr || std::any_of(elements.begin(), elements.end(),
                                              [linked](const auto& e) { return e.get() == linked; });
    };
    // Links are numbered from -4 to 3, so negative indices are valid here.
    for (const auto& e : elements)
      for (int i = -4; i <= 3; ++i)
        EXPECT_TRUE(kept(e->Links[i]));
    // The turntable has its own links, three on each of four sides, which must be cleared of
    // removed tracks as well.
    for (int side = 0; side < 4; ++side)
      for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(kept(turntable->SideLink(side, slot)));
    // The page as imported is where undoing stops; it is still unsaved.
    EXPECT_FALSE(r.pages[0]->editor.CanUndo());
    EXPECT_TRUE(r.pages[0]->page.modified);
  }
}

TEST(DosImport, AnImportedPageSavedAndReopenedIsTheSame) {
  for (const QByteArray& file : {Version257(), Version258(), Version259()}) {
    const Imported r = Import(file);
    // Without this check a refused sample would leave the loop below empty and the test would pass
    // without comparing anything.
    ASSERT_FALSE(r.pages.empty());
    for (const auto& made : r.pages) {
      const QByteArray written = PageData(made->page);
      auto reopened = ReadPageData(written, QStringLiteral("p.tvr"), true, nullptr);
      ASSERT_NE(reopened, nullptr);
      EXPECT_EQ(reopened->Elements().Count(), made->page.Elements().Count());
      EXPECT_EQ(PageData(*reopened), written);
    }
  }
}

TEST(DosImportCommand, WritesOnePageFilePerPageUnderSafeUniqueNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Tav t(258);
  // One track on each of the pages 0, 1 and 2 makes three pages. Their names try a path out of the
  // folder, a hidden file and a duplicate.
  t.Header(kDosPlainType, 3, 20)
      .Track({0, 0, 0, 20, 20, 0, 0, 0, 0})
      .Track({1, 0, 0, 20, 20, 0, 0, 0, 0})
      .Track({2, 0, 0, 20, 20, 0, 0, 0, 0})
      .Missing()
      .PageName("../../ausbruch")
      .PageName("..versteckt")
      .PageName("../../ausbruch");
  for (int i = 0; i < 5; ++i)
    t.Missing();
  const QString tav = dir.filePath(QStringLiteral("samml.tav"));
  QFile f(tav);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(t.Data());
  // Closed before the import, since buffered bytes might not yet be on disk when the command opens
  // the file by name.
  f.close();
  const QString out = dir.filePath(QStringLiteral("aus"));

  QString printed;
  QString errors;
  QTextStream o(&printed);
  QTextStream e(&errors);
  // The missing second file makes the result 1, yet the pages of the first are still written. The
  // output folder doesn't exist beforehand; the command creates it.
  EXPECT_EQ(ImportDosFiles({tav, dir.filePath(QStringLiteral("fehlt.tav"))}, out, o, e), 1);
  // Slashes become underscores and leading dots are dropped: "../../ausbruch" turns into
  // "_.._ausbruch", and its second use gets " (2)". Hidden files are listed too, so a name that
  // kept its leading dot would be noticed.
  EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{QStringLiteral("_.._ausbruch (2).tvr"), QStringLiteral("_.._ausbruch.tvr"),
                         QStringLiteral("versteckt.tvr")}));
  // One line is printed for each page file written; the missing file is named in the error stream
  // instead.
  EXPECT_EQ(printed.split(u'\n', Qt::SkipEmptyParts).size(), 3);
  EXPECT_TRUE(errors.contains(QStringLiteral("fehlt.tav")));
  for (const QString& name : QDir(out).entryList(QDir::Files))
    EXPECT_NE(ReadPageFile(QDir(out).filePath(name), true, nullptr), nullptr) << qPrintable(name);

  // A second run keeps the files already there.
  printed.clear();
  EXPECT_EQ(ImportDosFiles({tav}, out, o, e), 0);
  // Three files from the first run and three new ones: names already taken in the folder are
  // avoided just like duplicates within one diagram.
  EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 6);
}

}  // namespace
