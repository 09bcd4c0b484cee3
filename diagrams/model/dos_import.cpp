#include "diagrams/model/dos_import.h"

#include <algorithm>
#include <memory>

#include <QFile>

#include "diagrams/model/page_editor.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "elements/solenoid/uncoupler.h"
#include "elements/tracks/track.h"
#include "elements/turntables/turntable_7186.h"
#include "platform/codepages.h"
#include "platform/stream.h"

namespace taviro {
namespace {

constexpr uint8_t kDosStateShownAsNormal = 14;
// Header y is a 16-bit count minus one: no sound file lists more.
constexpr int kDosMaxElements = 32768;

uint8_t StateOf(uint8_t state) {
  return state == kDosStateShownAsNormal ? 0 : state;
}

class RecordReader {
 public:
  RecordReader(platform::InStream& in, int version) : in_(in), version_(version) {}

  // The "word in 259" fields.
  uint16_t Word() { return version_ == 259 ? in_.GetWord() : in_.GetByte(); }

  void Base(DosRecord& r) {
    r.page = in_.GetInt16();
    r.x = in_.GetInt16();
    r.y = in_.GetInt16();
    r.width = in_.GetInt16();
    r.height = in_.GetInt16();
    r.kind = in_.GetByte();
    r.state = in_.GetByte();
    r.decoder = in_.GetByte();
    r.contact = in_.GetByte();
    if (version_ == 259) {
      r.blockBorder = in_.GetByte();
      if (r.blockBorder != 0) in_.Skip(2 + 1 + 2);
    }
    in_.Skip(1);  // spare
  }

  // The record of an object of `type`; false for a type the format does not know.
  bool Record(uint16_t type, DosRecord& r) {
    r.type = type;
    switch (type) {
      case kDosPlainType:
      case kDosTrackType:
        Base(r);
        return true;
      case kDosTurnoutType:
        Base(r);
        r.setPosition = in_.GetByte();
        r.basicPosition = in_.GetByte();
        if (r.kind == 14 || r.kind == 15) {
          r.driveBSetPosition = in_.GetByte();
          r.driveBBasicPosition = in_.GetByte();
        }
        r.rightHand = in_.GetByte();
        r.decoderAddress = Word();
        if ((r.kind >= 8 && r.kind <= 11) || r.kind == 14 || r.kind == 15) r.secondAddress = Word();
        r.impulseCount = in_.GetByte();
        return true;
      case kDosSignalType:
        Base(r);
        r.setPosition = in_.GetByte();
        r.basicPosition = in_.GetByte();
        r.decoderAddress = Word();
        if (r.kind == 1 || r.kind == 3 || r.kind == 5 || r.kind == 7) {
          r.secondAddress = Word();
          r.slowCommand = in_.GetByte();
        }
        r.impulseCount = in_.GetByte();
        r.trainControl = version_ == 259 ? in_.GetByte() : 1;
        return true;
      case kDosUncouplerType:
        Base(r);
        r.decoderAddress = Word();
        r.socketCommand = in_.GetByte();
        return true;
      case kDosTurntableType:
        Base(r);
        r.decoderAddress = Word();
        r.catchMagnetAddress = Word();
        return true;
      case kDosRelayType:
        Base(r);
        r.setPosition = in_.GetByte();
        r.basicPosition = in_.GetByte();
        r.decoderAddress = Word();
        r.impulseCount = in_.GetByte();
        return true;
      case kDosPageNameType:
        Base(r);
        r.name = in_.GetString();
        in_.Skip(3 * 2);
        return true;
      default:
        return false;
    }
  }

 private:
  platform::InStream& in_;
  int version_;
};

// The grid an element of the record is made with: its own for tracks, turnouts and
// uncouplers, the page's for the others.
int ElementGrid(const DosRecord& r, int16_t pageGrid) {
  switch (r.type) {
    case kDosTrackType:
    case kDosUncouplerType:
      return r.width;
    case kDosTurnoutType:
      return r.kind >= 12 && r.kind <= 15 ? r.height : r.width;
    default:
      return pageGrid;
  }
}

// The signal pictures of these kinds were stored from the other corner.
void CorrectSignalPosition(DosRecord& r, int& x, int& y) {
  if (r.type != kDosSignalType) return;
  if (r.kind == 2 || r.kind == 3 || r.kind == 9) y += r.width;
  if (r.kind == 6 || r.kind == 7 || r.kind == 11) x += r.height;
}

bool InPageRange(int v) {
  return v >= 0 && v <= kFarthestPosition;
}

// A turntable reaches two cells further than its place.
int ExtraCells(const DosRecord& r) {
  return r.type == kDosTurntableType ? 2 : 0;
}

// The uncoupler's output takes the command byte as it stands: only the two sockets
// may reach the line, never another command a damaged record could carry.
uint8_t SocketOf(uint8_t socketCommand) {
  return socketCommand == kCommandRed ? kCommandRed : kCommandGreen;
}

template <class T>
void TakeArticleFields(T& e, const DosRecord& r) {
  e.State = StateOf(r.state);
  e.SavedState = e.State;
  e.Decoder = r.decoder;
  e.Contact = r.contact;
  e.decoderAddress = r.decoderAddress;
  e.impulseCount = r.impulseCount;
  e.basicPosition = static_cast<int8_t>(r.basicPosition);
  e.setPosition = e.shownPosition = e.sentPosition = static_cast<int8_t>(r.setPosition);
}

// The element the record becomes, at (x, y) of its page; null for a record that
// makes nothing. `unsupported` is set for a record of a kind no DOS version wrote
// (a turnout of kind 16 or more), which is left out.
std::unique_ptr<Element> MakeElement(const DosRecord& r, int16_t x, int16_t y, int16_t pageGrid,
                                     bool& unsupported) {
  unsupported = false;
  switch (r.type) {
    case kDosTrackType: {
      auto t = std::make_unique<Track>(nullptr, x, y, r.width, r.kind);
      t->State = StateOf(r.state);
      t->SavedState = t->State;
      t->Decoder = r.decoder;
      t->Contact = r.contact;
      t->BlockBorder = r.blockBorder;
      t->Layout();
      return t;
    }
    case kDosTurnoutType: {
      std::unique_ptr<SolenoidArticle> made;
      if (r.kind <= 7) {
        auto t = std::make_unique<TwoWayTurnout>(nullptr, x, y, r.width, r.kind);
        t->rightHand = r.rightHand;
        made = std::move(t);
      } else if (r.kind <= 11) {
        auto t = std::make_unique<ThreeWayTurnout>(nullptr, x, y, r.width, static_cast<uint8_t>(r.kind - 8));
        t->rightHand = r.rightHand;
        t->secondAddress = r.secondAddress;
        made = std::move(t);
      } else if (r.kind <= 13) {
        made = std::make_unique<DoubleSlip>(nullptr, x, y, r.height, static_cast<uint8_t>(r.kind - 12));
      } else if (r.kind <= 15) {
        auto t =
            std::make_unique<DoubleSlipTwoDrives>(nullptr, x, y, r.height, static_cast<uint8_t>(r.kind - 14));
        t->driveBAddress = r.secondAddress;
        t->driveBSetPosition = t->driveBShownPosition = t->driveBSentPosition =
            static_cast<int8_t>(r.driveBSetPosition);
        t->driveBBasicPosition = static_cast<int8_t>(r.driveBBasicPosition);
        made = std::move(t);
      } else {
        unsupported = true;
        return nullptr;
      }
      TakeArticleFields(*made, r);
      made->Layout();
      return made;
    }
    case kDosSignalType: {
      std::unique_ptr<Signal> made;
      if (r.kind == 1 || r.kind == 3 || r.kind == 5 || r.kind == 7) {
        auto s = std::make_unique<ThreeAspectSignal>(nullptr, x, y, pageGrid,
                                                     static_cast<uint8_t>((r.kind - 1) / 2), 0);
        s->slowAddress = r.secondAddress;
        s->slowCommand = r.slowCommand;
        made = std::move(s);
      } else if (r.kind >= 8 && r.kind <= 11) {
        made = std::make_unique<BlockingSignal>(nullptr, x, y, pageGrid, static_cast<uint8_t>(r.kind - 8), 0);
      } else if (r.kind <= 6) {
        made =
            std::make_unique<TwoAspectSignal>(nullptr, x, y, pageGrid, static_cast<uint8_t>(r.kind / 2), 0);
      } else {
        return nullptr;  // kinds 12 and higher were never drawn
      }
      TakeArticleFields(*made, r);
      made->trainControl = r.trainControl;
      made->Layout();
      return made;
    }
    case kDosRelayType: {
      auto made = std::make_unique<Relay>(nullptr, x, y, pageGrid, r.kind, 0);
      TakeArticleFields(*made, r);
      made->Layout();
      return made;
    }
    case kDosUncouplerType: {
      auto made = std::make_unique<Uncoupler>(nullptr, x, y, r.width, r.kind);
      made->decoderAddress = r.decoderAddress;
      made->socketCommand = SocketOf(r.socketCommand);
      made->Layout();
      return made;
    }
    case kDosTurntableType: {
      auto made = std::make_unique<Turntable7186>(nullptr, x, y, pageGrid, 0);
      made->directionAddress = r.decoderAddress;
      made->catchMagnetAddress = r.catchMagnetAddress;
      return made;
    }
    default:
      return nullptr;
  }
}

// The element as its page file holds it: written and read back, so that the class
// keeps what the DOS record had of its own (a position the class does not have, say)
// the way it keeps a damaged page file, and a page saved after the import reopens
// exactly as it was imported.
void Settle(Element& element) {
  platform::OutStream out;
  element.Write(out);
  platform::InStream in(out.Data());
  element.Read(in);
}

// The area an element covers: its frame rectangle shrunk by one pixel on each side.
platform::Rect AreaOf(const Element& e) {
  platform::Rect r;
  e.GetFrameRect(r);
  return {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

// The DOS program drew a turntable's tracks as elements of their own, under and
// inside the turntable; the turntable draws its own, so they go. Only what lies on
// the turntable's area goes: the tracks that lead up to it touch its edge and stay.
int RemoveTurntableTracks(PageEditor& editor) {
  std::vector<Element*> turntables;
  for (const auto& e : editor.Page().Elements().Elements())
    if (dynamic_cast<Turntable7186*>(e.get()) != nullptr) turntables.push_back(e.get());
  std::vector<const Element*> removed;
  auto gone = [&removed](const Element* e) {
    return std::find(removed.begin(), removed.end(), e) != removed.end();
  };
  PageEditor::EditScope scope(editor);
  for (Element* turntable : turntables) {
    if (gone(turntable)) continue;  // it lay on another turntable
    const platform::Rect area = AreaOf(*turntable);
    std::vector<Element*> under;
    for (const auto& e : editor.Page().Elements().Elements()) {
      if (e.get() == turntable) continue;
      const platform::Rect other = AreaOf(*e);
      if (!other.IsEmpty() && other.Intersects(area)) under.push_back(e.get());
    }
    for (Element* e : under) {
      removed.push_back(e);
      editor.DeleteElement(*e);
    }
    if (under.empty()) continue;
    // The approaches were linked to the tracks that went, at the turntable's edge:
    // linked again, they meet the turntable there.
    platform::Rect frame;
    turntable->GetFrameRect(frame);
    std::vector<Element*> touching;
    for (const auto& e : editor.Page().Elements().Elements()) {
      platform::Rect other;
      e->GetFrameRect(other);
      if (e.get() != turntable && other.Intersects(frame)) touching.push_back(e.get());
    }
    for (Element* e : touching) {
      editor.Relink(*e);
      e->UpdateTravelDirection();
    }
  }
  return static_cast<int>(removed.size());
}

}  // namespace

QString DosMissingMessage(const QString& fileName) {
  return QStringLiteral("Fehler:\n\r\rDatei ") + fileName +
         QStringLiteral("\n\rexistiert nicht oder konnte nicht geöffnet werden!");
}

QString DosNotTavMessage(const QString& fileName) {
  return QStringLiteral("Fehler:\n\r\rDatei ") + fileName + QStringLiteral("\n\renthält keine TAV-Datei !");
}

QString DosDamagedMessage(const QString& fileName) {
  return QStringLiteral("Fehler in\n\r\rDatei ") + fileName + QStringLiteral(" !");
}

DosDiagram ReadDosDiagram(const QByteArray& data, const QString& fileName) {
  DosDiagram d;
  d.minX.fill(640);
  d.minY.fill(350);
  if (data.size() > kDosMaxFileSize) {
    d.error = DosDamagedMessage(fileName);
    return d;
  }
  platform::InStream in(data);

  // The header: any type the format knows, with 257, 258 or 259 in its x field.
  const uint16_t headerType = in.GetWord();
  DosRecord header;
  {
    // The version is not known before the header's x field; the base fields up to
    // the kind are the same in every version.
    const int version =
        data.size() >= 6
            ? static_cast<int16_t>(static_cast<uint8_t>(data[4]) | (static_cast<uint8_t>(data[5]) << 8))
            : 0;
    RecordReader reader(in, version);
    if (!in.Ok() || headerType == 0 || !reader.Record(headerType, header) || !in.Ok() ||
        (header.x != 257 && header.x != 258 && header.x != 259)) {
      d.error = DosNotTavMessage(fileName);
      return d;
    }
  }
  d.version = header.x;
  // A page's grid is even (it zooms in steps of two), as its file keeps it.
  d.gridSize = static_cast<int16_t>(std::clamp(header.height, kMinGridSize, kMaxGridSize) & ~1);
  RecordReader reader(in, d.version);

  // The elements up to the missing object. A record that does not read, or cannot
  // be a DOS element (a page the format does not have, a place off the page, a grid
  // of no size), ends the list.
  bool listEnded = false;
  while (static_cast<int>(d.elements.size()) <= kDosMaxElements) {
    const uint16_t type = in.GetWord();
    if (!in.Ok()) break;
    if (type == 0) {
      listEnded = true;
      break;
    }
    DosRecord r;
    if (type == kDosPageNameType || !reader.Record(type, r) || !in.Ok()) break;
    if (r.page < 0 || r.page > kDosLastPage) break;
    const int grid = ElementGrid(r, d.gridSize);
    if (grid <= 0 || grid > kMaxElementScale) break;
    int x = r.x;
    int y = r.y;
    CorrectSignalPosition(r, x, y);
    const int extra = ExtraCells(r) * grid;
    if (!InPageRange(x) || !InPageRange(y) || !InPageRange(x + extra) || !InPageRange(y + extra)) break;
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    d.minX[r.page] = std::min(d.minX[r.page], r.x);
    d.minY[r.page] = std::min(d.minY[r.page], r.y);
    d.lastPage = std::max(d.lastPage, static_cast<int>(r.page));
    d.elements.push_back(r);
  }
  if (!listEnded || static_cast<int>(header.y) + 1 != static_cast<int>(d.elements.size())) {
    d.error = DosDamagedMessage(fileName);
    d.elements.clear();
    return d;
  }

  const int names = d.version == 257 ? 2 : 8;
  for (int i = 0; i < names; ++i) {
    const uint16_t type = in.GetWord();
    DosRecord r;
    const bool missing = in.Ok() && type == 0;
    if (!in.Ok() || (!missing && (type != kDosPageNameType || !reader.Record(type, r) || !in.Ok()))) {
      d.error = DosDamagedMessage(fileName);
      d.elements.clear();
      return d;
    }
    d.hasPageName.push_back(!missing);
    // The DOS program wrote its names in the DOS code page.
    d.pageNames.push_back(missing ? QString() : platform::OemToUnicode(r.name));
  }
  return d;
}

DosDiagram ReadDosFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    DosDiagram d;
    d.error = DosMissingMessage(fileName);
    return d;
  }
  return ReadDosDiagram(file.read(kDosMaxFileSize + 1), fileName);
}

QString DosPageTitle(const DosDiagram& diagram, int page, const QString& fileName) {
  if (diagram.lastPage == 0) return QStringLiteral("Import aus ") + fileName;
  if (page < static_cast<int>(diagram.hasPageName.size()) && diagram.hasPageName[page])
    return diagram.pageNames[page];
  return QStringLiteral("Ohne Seitenname");
}

int BuildDosPages(const DosDiagram& diagram, const QString& fileName,
                  const std::function<PageEditor*(int page, const QString& title)>& newPage, int* skipped) {
  int made = 0;
  int missed = 0;
  std::vector<PageEditor*> editors;
  for (int i = 0; i <= diagram.lastPage; ++i) {
    PageEditor* editor = newPage(i, DosPageTitle(diagram, i, fileName));
    // A new page's grid is 20; its elements are placed below in their own grids.
    if (editor != nullptr) editor->Page().gridSize = diagram.gridSize;
    editors.push_back(editor);
  }
  for (const DosRecord& r : diagram.elements) {
    PageEditor* editor = editors[static_cast<size_t>(r.page)];
    if (editor == nullptr) continue;
    bool unsupported = false;
    const auto x = static_cast<int16_t>(r.x - diagram.minX[r.page]);
    const auto y = static_cast<int16_t>(r.y - diagram.minY[r.page]);
    std::unique_ptr<Element> element = MakeElement(r, x, y, diagram.gridSize, unsupported);
    if (unsupported) ++missed;
    if (!element) continue;
    Settle(*element);
    editor->AddElement(std::move(element));
    ++made;
  }
  for (PageEditor* editor : editors) {
    if (editor == nullptr) continue;
    for (const auto& e : editor->Page().Elements().Elements())
      e->UpdateTravelDirection();
    made -= RemoveTurntableTracks(*editor);
    editor->MarkModified();
    // The imported page is where undoing stops, as for a page read from its file.
    editor->ResetHistory();
  }
  if (skipped != nullptr) *skipped = missed;
  return made;
}

}  // namespace taviro
