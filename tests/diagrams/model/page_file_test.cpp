/*
 * Builds page files as raw bytes, damages or varies them, and checks what opening, converting,
 * saving and closing make of them. A test fills in a Page record, turns it into bytes with Build
 * and hands them to Open or RefusalOf, which store them in a temporary folder and call OpenPage
 * with a FakeHost. The host owns the documents that result, while the scripted UI records message
 * boxes and supplies the answers. The last tests close a page through CanClose and then look at
 * which files lie in the folder, so they depend on Open having stored the page as page.tvr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "diagrams/demo/demo_page.h"
#include "diagrams/model/page_file.h"
#include "elements/tracks/track.h"
#include "page_fixture.h"
#include "platform/ui.h"
#include "tests/support/full_disk.h"

namespace {

using pagefixture::Build;
using pagefixture::Page;
using taviro::PageDocument;

// The drawing window of a page: it records the contacts its elements register.
class RecordingOwner : public taviro::ElementOwner {
 public:
  std::unique_ptr<platform::DeviceContext> OpenDrawingContext() override { return nullptr; }
  void InvalidateElement(const taviro::Element&, unsigned) override {}
  platform::Point ScrollOrigin() const override { return {}; }
  platform::Point ScreenOrigin() const override { return {}; }
  void RegisterContact(taviro::Element& element, uint8_t decoder, uint8_t contact) override {
    // Packs the pair into one int so that a test can compare a single number: decoder 31 and
    // contact 16 give 31 * 100 + 16 = 3116. The arithmetic is done in int, so it does not wrap at
    // the 255 of the two parameters.
    registered.emplace_back(&element, decoder * 100 + contact);
  }
  void UnregisterContact(taviro::Element&, uint8_t, uint8_t) override {}
  void InvertRememberedContact(uint8_t, uint8_t) override {}
  void OpenContactTrackDialog(taviro::Element&) override {}
  std::vector<std::pair<const taviro::Element*, int>> registered;
};

// Stands in for the program's frame and owns the pages made through it. No function here takes a
// page out of the list, so an empty list after a refusal means that no window was ever asked for.
class FakeHost : public taviro::PageHost {
 public:
  PageDocument* CreatePageWindow() override {
    pages.push_back(std::make_unique<PageDocument>(this));
    // The owner is set before the document is handed back, so it is in place when elements are
    // taken over. It stays null unless the test sets it before opening. The returned pointer
    // survives later additions, because the vector moves the unique_ptrs and not the documents.
    pages.back()->SetElementOwner(owner);
    return pages.back().get();
  }
  taviro::ElementOwner* owner = nullptr;
  void PageReady(PageDocument&) override { ++ready; }
  int CurrentTool() const override { return tool; }
  bool SaveOperatingStateOnClose() const override { return saveOnClose; }
  // Counts only the calls that switch the busy state on; switching it off adds nothing.
  void SetBusy(bool busy) override { busyCalls += busy ? 1 : 0; }

  std::vector<std::unique_ptr<PageDocument>> pages;
  int ready = 0;
  int tool = 0;
  bool saveOnClose = false;
  int busyCalls = 0;
};

class PageFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Replaces a file of the same name. The QFile closes when the function returns, so the bytes are
  // on disk before the caller uses the path.
  QString Put(const QString& name, const QByteArray& data) const {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return Path(name);
  }
  QByteArray ReadAll(const QString& path) const {
    QFile f(path);
    // The marker text keeps a file that is not there from comparing equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Opens the bytes as a file and expects it refused with exactly one message.
  QString RefusalOf(const QByteArray& data) {
    const QString name = Put("bad.tvr", data);
    // Boxes left from an earlier call in the same test would spoil the count of exactly one.
    ui.Clear();
    FakeHost host;
    EXPECT_FALSE(taviro::OpenPage(host, name, false));
    EXPECT_TRUE(host.pages.empty()) << "a refused file leaves no window";
    EXPECT_EQ(ui.Boxes().size(), 1u);
    // The checks in this function are EXPECT, since ASSERT cannot be used in a function that
    // returns a value. This return is therefore what keeps the next lines from reading a box that
    // does not exist.
    if (ui.Boxes().empty()) return QString();
    EXPECT_EQ(ui.Boxes()[0].caption, "Gleisbildstellwerk");
    EXPECT_EQ(ui.Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
    // The temporary folder has a different path on each run, so the path is replaced by NAME and
    // the text can be compared with the constants below.
    return QString(ui.Boxes()[0].text).replace(name, "NAME");
  }
  PageDocument* Open(const QByteArray& data, FakeHost& host) {
    // The name is the same for each call, so a second Open in one test overwrites the file the
    // first page came from. The first document stays usable in its host. A refused file gives
    // null, which callers have to check before using the page.
    const QString name = Put("page.tvr", data);
    if (!taviro::OpenPage(host, name, false) || host.pages.empty()) return nullptr;
    return host.pages.back().get();
  }

  QTemporaryDir dir;
  // Must stand before scoped, which is built from it: members are constructed in this order and
  // destroyed in the reverse one.
  platform::ScriptedUi ui;
  platform::ScopedUi scoped{ui};
};

// The odd order of line feeds and carriage returns is part of the expected text, as the messages
// are compared character by character.
const QString kDamaged = QStringLiteral("Fehler in \n\r\rDatei NAME");
const QString kVersion = QStringLiteral("Fehler:\n\r\rDatei NAME\n\r falsche Programmversion");
const QString kNotAPage = QStringLiteral("Fehler:\n\r\rDatei NAME enthält keine Gleisbilddatei für TAVIRO!");

TEST_F(PageFileTest, OpeningAPageTakesOverItsFieldsFontsAndElements) {
  FakeHost host;
  host.tool = 2;
  Page p;
  p.version = "01.05";
  PageDocument* page = Open(Build(p), host);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(host.ready, 1);
  EXPECT_EQ(host.busyCalls, 1);
  EXPECT_EQ(page->title, QString::fromUtf8("Bahnhof Süd"));
  EXPECT_EQ(page->fileName, Path("page.tvr"));
  EXPECT_EQ(page->fileVersion, "01.05");
  EXPECT_FALSE(page->modified);
  EXPECT_EQ(host.pagesCreated, 0) << "a page read from a file is no new page";
  EXPECT_EQ((std::vector<int>{page->x, page->y, page->width, page->height}),
            (std::vector<int>{10, 20, 400, 300}));
  EXPECT_EQ(page->gridSize, 20);
  // A new page writes ten bytes of 255 here, so the 10 to 14 at the front show that the bytes are
  // kept as read.
  EXPECT_EQ(page->reserve, (std::array<uint8_t, 10>{10, 11, 12, 13, 14, 255, 255, 255, 255, 255}));
  // The value comes from host.tool, set to 2 above, through CurrentTool.
  EXPECT_EQ(page->tool, 2) << "the tool of the open pages";
  EXPECT_FALSE(page->minimised);
  EXPECT_EQ(page->client.automaticFontSize, 0);
  EXPECT_EQ(page->client.reserve, (std::array<uint8_t, 10>{255, 255, 255, 255, 1, 2, 3, 4, 5, 6}));
  for (int i = 0; i < 5; ++i) {
    // The colours in the file differ from those a new page writes in the lowest bit of each of the
    // three colour bytes. A page that kept its default colours would fail here, as it would on the
    // heights of 14 to 18 where the default is 13.
    EXPECT_EQ(page->client.fonts[i].colour, pagefixture::kColours[i] ^ 0x010101u) << i;
    EXPECT_EQ(page->client.fonts[i].font.height, 14 + i) << i;
    EXPECT_EQ(page->client.fonts[i].font.Face(), "Arial") << i;
  }
  ASSERT_EQ(page->Elements().Count(), 2);
  auto* left = dynamic_cast<taviro::Track*>(&page->Elements().At(0));
  auto* right = dynamic_cast<taviro::Track*>(&page->Elements().At(1));
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->X, 0);
  EXPECT_EQ(right->X, 20);
  EXPECT_EQ(left->Y, 40);
  // Links are not stored: taking over connects the two neighbours again.
  EXPECT_EQ(left->Link(1), right);
  EXPECT_EQ(right->Link(3), left);
  // The extent is the far corner of the right track: 20 + 20 across and 40 + 20 down, with a cell
  // of 20.
  EXPECT_EQ(page->Extent(), (platform::Point{40, 60}));
}

TEST_F(PageFileTest, TheElementsTakenOverBelongToTheNewWindowAndRegisterTheirContacts) {
  // Declared before the host so that it is destroyed after it: the host's pages hold elements that
  // point to this owner.
  RecordingOwner owner;
  FakeHost host;
  host.owner = &owner;
  Page p;
  p.elements.push_back(pagefixture::ContactTrackRecord());
  PageDocument* page = Open(Build(p), host);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->Elements().Count(), 3);
  for (const auto& element : page->Elements().Elements())
    EXPECT_EQ(element->Owner, &owner);
  ASSERT_EQ(owner.registered.size(), 1u) << "only the contact track has a contact";
  EXPECT_EQ(owner.registered[0].first, &page->Elements().At(2));
  EXPECT_EQ(owner.registered[0].second, 3116);
}

TEST_F(PageFileTest, VersionsUpToTheProgramsAreAcceptedAndNewerOnesRefused) {
  // 01.10 is the newest version accepted and 01.11 the first one refused. 00.99 and 02.00 show
  // that the part before the point decides first; comparing only the part behind it would turn
  // both results round.
  for (const char* version : {"01.05", "00.99", "01.10", "01.00"}) {
    Page p;
    p.version = version;
    FakeHost host;
    EXPECT_NE(Open(Build(p), host), nullptr) << version;
  }
  for (const char* version : {"01.11", "02.00", "10.00"}) {
    Page p;
    p.version = version;
    EXPECT_EQ(RefusalOf(Build(p)), kVersion) << version;
  }
}

TEST_F(PageFileTest, AFileWithoutTheMagicIsNotAPage) {
  Page p;
  p.magic = false;
  EXPECT_EQ(RefusalOf(Build(p)), kNotAPage);
  // The right letters alone are not enough: a page begins with a length byte of 8 in front of
  // them, and here the first byte is already the T.
  EXPECT_EQ(RefusalOf("TVR_File and more"), kNotAPage);
  EXPECT_EQ(RefusalOf(QByteArray()), kNotAPage);
}

TEST_F(PageFileTest, DamagedStructureIsReportedAsAnErrorInTheFile) {
  struct Case {
    const char* what;
    std::function<void(Page&)> damage;
  };
  // An undamaged Page stores two elements, so a countDelta of 3 announces five, -1 announces one
  // and -3 gives a count of -1. The changed end marker keeps its 15 characters, so only its text
  // can give it away. The bytes FF 7F, low byte first, make a width or height of 32767.
  const Case cases[] = {
      {"no end marker", [](Page& p) { p.end = false; }},
      {"other end marker", [](Page& p) { p.endText = "TVR_End_of_Fil!"; }},
      {"more elements counted than stored", [](Page& p) { p.countDelta = 3; }},
      {"fewer elements counted than stored", [](Page& p) { p.countDelta = -1; }},
      {"negative element count", [](Page& p) { p.countDelta = -3; }},
      {"unknown element type", [](Page& p) { p.elements[1][0] = '\x01'; }},
      {"missing element object", [](Page& p) { p.elements[0] = QByteArray(2, '\0'); }},
      {"huge font count", [](Page& p) { p.fontCount = 30000; }},
      {"negative font count", [](Page& p) { p.fontCount = -2; }},
      {"huge child count", [](Page& p) { p.childCount = 0xFFFF; }},
      {"client index beyond the children", [](Page& p) { p.clientIndex = 2; }},
      {"page object of another type", [](Page& p) { p.pageType = 2502; }},
      {"no page object", [](Page& p) { p.pageType = 0; }},
      {"element record cut", [](Page& p) { p.elements[1].chop(3); }},
      {"an element wider than any", [](Page& p) { p.elements[0][8] = '\xFF', p.elements[0][9] = '\x7F'; }},
      {"an element taller than any", [](Page& p) { p.elements[1][10] = '\xFF', p.elements[1][11] = '\x7F'; }},
  };
  for (const Case& c : cases) {
    // A fresh page for each case, so that one kind of damage cannot hide behind the one before it.
    Page p;
    c.damage(p);
    EXPECT_EQ(RefusalOf(Build(p)), kDamaged) << c.what;
  }
}

TEST_F(PageFileTest, AFileCutShortAtAnyLengthIsRefusedWithOneMessage) {
  const QByteArray whole = Build(Page{});
  // Stops one byte short of the whole file, which would open. The magic takes 1 + 8 bytes and the
  // version 1 + 5, together 15, so a cut within these may also be reported as a wrong version.
  // Behind them the version has been read whole and that message would be wrong.
  for (int length = 0; length < whole.size(); ++length) {
    const QString text = RefusalOf(whole.left(length));
    EXPECT_TRUE(text == kDamaged || text == kNotAPage || (length <= 15 && text == kVersion))
        << "length " << length << ": " << text.toStdString();
  }
}

TEST_F(PageFileTest, AnyDamagedByteGivesEitherAPageOrOneMessage) {
  Page p;
  p.elements.push_back(pagefixture::ContactTrackRecord());
  const QByteArray whole = Build(p);
  for (int i = 0; i < whole.size(); ++i) {
    // The first mask inverts the whole byte, the second only its top bit, which turns small
    // numbers into large or negative ones.
    for (char mask : {'\xFF', '\x80'}) {
      QByteArray damaged = whole;
      damaged[i] = static_cast<char>(damaged[i] ^ mask);
      const QString name = Put("flip.tvr", damaged);
      ui.Clear();
      FakeHost host;
      const bool opened = taviro::OpenPage(host, name, false);
      // Not every changed byte can be noticed, so both outcomes pass. What must agree is the pair:
      // a page without a box, or one box without a page.
      EXPECT_EQ(host.pages.size(), opened ? 1u : 0u) << "byte " << i;
      EXPECT_EQ(ui.Boxes().size(), opened ? 0u : 1u) << "byte " << i;
    }
  }
}

TEST_F(PageFileTest, QuietOpeningShowsNothingAndAMissingFileIsNamed) {
  FakeHost host;
  EXPECT_FALSE(taviro::OpenPage(host, Path("none.tvr"), true));
  // The literal is split after \x05 because a hex escape takes in every hex digit that follows,
  // and the version's digits would become part of it.
  EXPECT_FALSE(taviro::OpenPage(host,
                                Put("v.tvr",
                                    "\x08TVR_File\x05"
                                    "02.00"),
                                true));
  EXPECT_TRUE(ui.Boxes().empty());
  // The same missing file as at the start, now not quiet, so the one box must come from this call.
  EXPECT_FALSE(taviro::OpenPage(host, Path("none.tvr"), false));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "Fehler:\n\r\rDatei " + Path("none.tvr") +
                                    "\n\rexistiert nicht oder konnte nicht geöffnet werden!");
  EXPECT_FALSE(taviro::OpenPage(host, dir.path(), true)) << "a folder is no page";
  EXPECT_TRUE(host.pages.empty());
}

TEST_F(PageFileTest, RememberedPagesAreReopenedQuietlyWithTheirWindowState) {
  const QString name = Put("a.tvr", Build(Page{}));
  Put("broken.tvr", Build(Page{}).left(40));
  FakeHost host;
  dialogs::WindowState state;
  // The entry holds the path, left, top, right and bottom edges and the window state. The size is
  // the difference of the edges: 410 - 10 = 400 wide and 320 - 20 = 300 high.
  PageDocument* page = taviro::ReopenPage(host, name + ",10,20,410,320,Icon", &state);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->fileName, name);
  EXPECT_TRUE(state.minimised);
  EXPECT_EQ((std::vector<int>{state.x, state.y, state.width, state.height}),
            (std::vector<int>{10, 20, 400, 300}));
  // A file cut after 40 bytes, a file that does not exist, a number that cannot be read and an
  // empty entry each give null. The count of one page below shows that none of them left a window
  // behind.
  for (const QString& skipped :
       {Path("broken.tvr") + ",0,0,10,10,Window", Path("gone.tvr") + ",0,0,10,10,Window",
        name + ",0,x,10,10,Window", QString()})
    EXPECT_EQ(taviro::ReopenPage(host, skipped, &state), nullptr) << skipped.toStdString();
  EXPECT_EQ(host.pages.size(), 1u);
  EXPECT_TRUE(ui.Boxes().empty()) << "entries that cannot be opened are skipped without a message";
}

TEST_F(PageFileTest, AClientRecordWithThreeFontsGetsDefaultsForTheOthers) {
  Page p;
  p.fontCount = 3;
  FakeHost host;
  PageDocument* page = Open(Build(p), host);
  ASSERT_NE(page, nullptr);
  // The third font still comes from the file, 14 + 2 = 16. The last two would be 17 and 18 if they
  // had been stored, and get the default 13 instead.
  EXPECT_EQ(page->client.fonts[2].font.height, 16);
  EXPECT_EQ(page->client.fonts[3].colour, 0x0000FF00u);
  EXPECT_EQ(page->client.fonts[4].colour, 0u);
  for (int i : {3, 4}) {
    EXPECT_EQ(page->client.fonts[i].font.height, 13) << i;
    EXPECT_EQ(page->client.fonts[i].font.Face(), "Arial") << i;
  }
}

TEST_F(PageFileTest, UnusualButReadablePages) {
  FakeHost host;
  Page noList;
  noList.hasList = false;
  PageDocument* page = Open(Build(noList), host);
  ASSERT_NE(page, nullptr);
  // A page without a list object opens with an empty list and is not treated as damaged.
  EXPECT_EQ(page->Elements().Count(), 0);

  Page noClient;
  noClient.clientIndex = 0;  // allowed by the format: a page without its drawing window's record
  ASSERT_NE(Open(Build(noClient), host), nullptr);

  Page oddGrid;
  oddGrid.grid = 0;
  page = Open(Build(oddGrid), host);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->gridSize, 14) << "a grid the page cannot zoom to is brought into range";

  Page minimised;
  minimised.style |= taviro::kStyleMinimised;
  page = Open(Build(minimised), host);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->minimised);

  // Thousands of tracks on one spot make no drawing, but they are a page.
  Page stacked;
  stacked.elements.assign(3000, pagefixture::TrackRecord(40));
  stacked.elements.push_back(pagefixture::TrackRecord(60));
  page = Open(Build(stacked), host);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Elements().Count(), 3001);
  // The track at 60 sorts behind the 3000 at 40, so it has the last index. All 3000 offer it the
  // same point on its left side, and the check below settles which one gets it.
  const taviro::Element& right = page->Elements().At(3000);
  ASSERT_NE(right.Link(3), nullptr);
  EXPECT_EQ(right.Link(3), &page->Elements().At(0)) << "the first of the stack joins its neighbour";
}

// Where several elements offer one point, which of them join depends on the order
// they are taken over in. A page from elsewhere may be in any order; taken over in
// the list's order it joins as it will when it is saved (in list order) and opened
// again, so saving changes nothing of it.
TEST_F(PageFileTest, APageOutOfListOrderJoinsAsItWillWhenSavedAndOpenedAgain) {
  PageDocument demo;
  taviro::demo::BuildDemoPage(demo);
  std::vector<QByteArray> records;
  for (const auto& element : demo.Elements().Elements()) {
    platform::OutStream out;
    // An element record is its type word followed by what Write puts out, the same form as the
    // fixture's records.
    out.PutWord(element->StreamType());
    element->Write(out);
    // Every element twice on its spot, the copies and the rest in an order of their own.
    records.insert(records.begin(), 2, out.Data());
  }
  // Inserting at the front has reversed the order in pairs. Elements A, B, C become C C B B A A,
  // and turning the list by a third, 6 / 3 = 2, gives B B A A C C, which is neither the list's
  // order nor its reverse.
  std::rotate(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() / 3),
              records.end());
  Page page;
  page.elements = records;
  FakeHost host;
  PageDocument* first = Open(Build(page), host);
  ASSERT_NE(first, nullptr);
  const QByteArray saved = taviro::PageData(*first);
  PageDocument* again = Open(saved, host);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Elements().Count(), first->Elements().Count());

  // The two pages hold different objects, so links are compared by the index of the element they
  // lead to. An empty link is found nowhere and gives -1, which must then be -1 in the other page
  // too.
  auto indexIn = [](const PageDocument& p, const taviro::Element* e) {
    const auto& all = p.Elements().Elements();
    const auto at = std::find_if(all.begin(), all.end(), [e](const auto& x) { return x.get() == e; });
    return at == all.end() ? -1 : static_cast<int>(at - all.begin());
  };
  int links = 0;
  for (int i = 0; i < first->Elements().Count(); ++i) {
    for (int slot = -4; slot <= 3; ++slot) {
      const int before = indexIn(*first, first->Elements().At(i).Link(slot));
      links += before >= 0;
      EXPECT_EQ(indexIn(*again, again->Elements().At(i).Link(slot)), before)
          << "element " << i << " slot " << slot;
    }
  }
  // Without this the comparison would also pass for two pages with no links at all, where each
  // slot gives -1 on both sides.
  EXPECT_GT(links, first->Elements().Count()) << "the page is joined up";
  EXPECT_EQ(taviro::PageData(*again), saved);
}

TEST_F(PageFileTest, AReadPageIsWrittenBackByteForByte) {
  const QByteArray original = Build(Page{});
  const QString in = Put("in.tvr", original);
  // ConvertPage returns the error text, so an empty string means success.
  EXPECT_EQ(taviro::ConvertPage(in, Path("out.tvr")), QString());
  EXPECT_EQ(ReadAll(Path("out.tvr")), original);

  Page minimised;
  minimised.style |= taviro::kStyleMinimised;
  EXPECT_EQ(taviro::ConvertPage(Put("min.tvr", Build(minimised)), Path("min2.tvr")), QString());
  EXPECT_EQ(ReadAll(Path("min2.tvr")), Build(minimised))
      << "the minimised bit and the restored position stay";
}

TEST_F(PageFileTest, ConvertingAnOlderFileWritesTheCurrentVersionAndKeepsAnExistingTarget) {
  Page old;
  old.version = "01.05";
  Put("old.tvr", Build(old));
  Put("new.tvr", "vorher");
  EXPECT_EQ(taviro::ConvertPage(Path("old.tvr"), Path("new.tvr")), QString());
  // The old file differs from a default Page only in its version, so the result must equal the
  // default page in every byte.
  EXPECT_EQ(ReadAll(Path("new.tvr")), Build(Page{}));
  EXPECT_EQ(ReadAll(Path("new.BAK")), "vorher");
  EXPECT_TRUE(ui.Boxes().empty()) << "the converter shows no boxes";

  Page newer;
  newer.version = "02.00";
  const QString name = Put("newer.tvr", Build(newer));
  EXPECT_EQ(taviro::ConvertPage(name, Path("x.tvr")),
            "Fehler:\n\r\rDatei " + name + "\n\r falsche Programmversion");
  // The refusal comes before anything is written, so no target file may appear.
  EXPECT_FALSE(QFile::exists(Path("x.tvr")));
  EXPECT_EQ(taviro::ConvertPage(Path("old.tvr"), Path("no/dir/x.tvr")), "Ungültiger Dateiname");
}

TEST_F(PageFileTest, NewPagesAreNumberedAndWrittenWithTheirDefaults) {
  FakeHost host;
  PageDocument* first = taviro::NewPage(host);
  PageDocument* second = taviro::NewPage(host);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->title, "Unbenanntes Gleisbild 1");
  EXPECT_EQ(second->title, "Unbenanntes Gleisbild 2");
  EXPECT_TRUE(first->modified);
  EXPECT_FALSE(first->hasFile);
  // Opening a file does not count as a new page.
  ASSERT_NE(Open(Build(Page{}), host), nullptr);
  // The host holds three windows by now, so numbering by open windows would give 4. Only the calls
  // of NewPage count.
  EXPECT_EQ(taviro::NewPage(host)->title, "Unbenanntes Gleisbild 3");

  ASSERT_TRUE(first->SaveTo(Path("neu.tvr"), ".BAK"));
  EXPECT_FALSE(first->modified);
  pagefixture::Bytes fonts;
  for (int i = 0; i < 5; ++i)
    fonts.U32(pagefixture::kColours[i]).Raw(pagefixture::FontRecord(13, "Arial"));
  // The file is spelled out field by field and not taken from Build, so that a changed default of
  // a new page shows up here. The order of the calls is the order of the bytes.
  pagefixture::Bytes expected;
  expected.Short("TVR_File").Short("01.10").U16(2500).I16(0).U8(0x0C).U16(0).U16(1);
  expected.U16(2501).U16(2502).I16(0).I16(200).I16(50).U8(1).I16(5).Raw(fonts.data).U8(1).Fill(10, 255);
  expected.Long("Unbenanntes Gleisbild 1").U32(0x56CF0000).U32(0);
  expected.I16(-32768).I16(-32768).I16(-32768).I16(-32768).U32(0).U16(0).U16(0).U16(1).I16(20).Fill(10, 255);
  expected.Short("TVR_End_of_File");
  EXPECT_EQ(ReadAll(Path("neu.tvr")), expected.data);
}

TEST_F(PageFileTest, AMinimisedPageStoresTheStyleBitAndItsRestoredPlace) {
  FakeHost host;
  PageDocument* page = taviro::NewPage(host);
  page->x = 5;
  page->y = 6;
  page->width = 300;
  page->height = 200;
  page->minimised = true;
  ASSERT_TRUE(page->SaveTo(Path("m.tvr"), ""));
  FakeHost other;
  PageDocument* read = Open(ReadAll(Path("m.tvr")), other);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->minimised);
  EXPECT_FALSE(read->maximised);
  // The minimised bit is added to the normal window style, and the position and size checked next
  // are those set above, unaffected by the page being minimised.
  EXPECT_EQ(read->style, taviro::kPageWindowStyle | taviro::kStyleMinimised);
  EXPECT_EQ((std::vector<int>{read->x, read->y, read->width, read->height}),
            (std::vector<int>{5, 6, 300, 200}));
}

TEST_F(PageFileTest, ClosingAnUnchangedPageSavesTheOperatingStateWhenTheFrameSaysSo) {
  // Without saving, the page file stays as it was. With saving, the file as opened is kept as
  // page.SAV and page.tvr gets the new state. Neither round may ask, because setting State
  // directly does not mark the page as modified.
  for (bool save : {false, true}) {
    FakeHost host;
    host.saveOnClose = save;
    const QByteArray original = Build(Page{});
    PageDocument* page = Open(original, host);
    ASSERT_NE(page, nullptr);
    auto* track = dynamic_cast<taviro::Track*>(&page->Elements().At(0));
    ASSERT_NE(track, nullptr);
    track->State = taviro::kStateLocked;  // an operating change, not an edit
    EXPECT_TRUE(page->CanClose());
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(QFile::exists(Path("page.SAV")), save);
    if (save) {
      EXPECT_EQ(ReadAll(Path("page.SAV")), original);
      EXPECT_NE(ReadAll(Path("page.tvr")), original);
    } else {
      EXPECT_EQ(ReadAll(Path("page.tvr")), original);
    }
    // Both rounds share one folder, so a backup left behind would be taken for the work of another
    // round.
    QFile::remove(Path("page.SAV"));
  }
}

TEST_F(PageFileTest, ClosingAnEditedPageAsksFirstAndDoesNotSaveTheOperatingState) {
  FakeHost host;
  host.saveOnClose = true;
  PageDocument* page = Open(Build(Page{}), host);
  ASSERT_NE(page, nullptr);
  page->MarkModified();
  ui.Answer(platform::IDNO);
  // No lets the page close and writes nothing, although saveOnClose is set: saving the operating
  // state here would also store the edits just declined.
  EXPECT_TRUE(page->CanClose());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text,
            Path("page.tvr") + " wurde verändert!\n\r\rSichern vor Schließen des Fensters?");
  EXPECT_FALSE(QFile::exists(Path("page.SAV")));

  // The page is still modified after the No, so the second CanClose asks again. This time it is an
  // ordinary save, which keeps the earlier file as page.BAK and not as page.SAV.
  ui.Answer(platform::IDYES);
  EXPECT_TRUE(page->CanClose());
  EXPECT_TRUE(QFile::exists(Path("page.BAK")));
}

// A file size limit makes every write past it fail, as a full disk does.
TEST_F(PageFileTest, ClosingOnAFullDiskKeepsThePageFileWhole) {
  FakeHost host;
  host.saveOnClose = true;
  const QByteArray original = Build(Page{});
  PageDocument* page = Open(original, host);
  ASSERT_NE(page, nullptr);
  // An earlier backup is put in place so the test can see it survive. A save that moved page.tvr
  // over it before the new data was completely written would lose it.
  Put("page.SAV", "earlier state");
  testdisk::FullDisk disk(64);
  ASSERT_TRUE(disk.Set());
  const bool mayClose = page->CanClose();
  // The limit is lifted before any check, so it affects CanClose alone and not the reporting of a
  // failure.
  disk.Lift();
  EXPECT_TRUE(mayClose) << "the page still closes";
  // The page is not modified, so no question is asked and the one box can only be the report of
  // the failed save.
  EXPECT_EQ(ui.Boxes().size(), 1u) << "the failed save is reported";
  EXPECT_EQ(ReadAll(Path("page.tvr")), original);
  EXPECT_EQ(ReadAll(Path("page.SAV")), "earlier state");
}

}  // namespace
