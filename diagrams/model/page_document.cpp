#include "diagrams/model/page_document.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "elements/connection_index.h"
#include "elements/tracks/track_element.h"
#include "platform/codepages.h"
#include "platform/ui.h"

namespace taviro {

PageDocument::PageDocument(PageHost* host)
    : dialogs::FileDocument(QString(), QString::fromLatin1(kPagePattern), kPageFilter, kPageMagic,
                            kPageVersion, kPageEndMarker),
      host_(host) {
  caption = kApplicationTitle;
  reserve.fill(255);
}

PageDocument::~PageDocument() = default;

platform::Point PageDocument::Extent() const {
  platform::Point extent{0, 0};
  if (!client.elements) return extent;
  for (const auto& e : client.elements->Elements()) {
    extent.x = std::max<int>(extent.x, e->X + e->Width);
    extent.y = std::max<int>(extent.y, e->Y + e->Height);
  }
  return extent;
}

void PageDocument::TakeOver(const dialogs::FileDocument& loaded, const QString& name,
                            const QByteArray& version) {
  dialogs::FileDocument::TakeOver(loaded, name, version);
  const auto* read = dynamic_cast<const PageDocument*>(&loaded);
  if (read == nullptr) return;
  TakeOverPage(*read, name, [&] {
    std::vector<std::unique_ptr<Element>> clones;
    if (read->client.elements) {
      clones.reserve(read->client.elements->Elements().size());
      for (const auto& element : read->client.elements->Elements()) {
        // A kind that cannot be placed on a page has no clone.
        if (std::unique_ptr<Element> clone = element->Clone(owner_)) clones.push_back(std::move(clone));
      }
    }
    return clones;
  });
}

void PageDocument::TakeOverRead(PageDocument& read, const QString& name, const QByteArray& version) {
  dialogs::FileDocument::TakeOver(read, name, version);
  TakeOverPage(read, name, [&] {
    std::vector<std::unique_ptr<Element>> taken;
    if (read.client.elements) {
      taken = read.client.elements->TakeAll();
      // What a clone would drop: the bases no element on a page is made of.
      std::erase_if(taken, [](const std::unique_ptr<Element>& e) {
        return e->StreamType() == kElementStreamType || e->StreamType() == kTrackElementStreamType;
      });
      // Every clone is made through the element's record, so an element just read from
      // one is its clone already, but for its window.
      for (const auto& element : taken)
        element->Owner = owner_;
    }
    return taken;
  });
}

void PageDocument::TakeOverPage(const PageDocument& read, const QString& name,
                                const std::function<std::vector<std::unique_ptr<Element>>()>& elements) {
  x = read.x;
  y = read.y;
  width = read.width;
  height = read.height;
  gridSize = read.gridSize;
  reserve = read.reserve;
  // A window shown for the page replaces these from its own state before saving.
  flags = read.flags;
  childOrder = read.childOrder;
  style = read.style;
  id = read.id;
  minimised = read.minimised;
  maximised = read.maximised;

  if (host_ != nullptr) host_->SetBusy(true);
  std::unique_ptr<platform::ProgressWindow> progress = platform::CurrentUi().ShowMessageWindow(
      QStringLiteral("Datei \n\r\r") + name + QStringLiteral("\n\r\r wird geladen.."));

  if (!client.elements) client.elements = std::make_unique<ElementList>();
  ElementList& list = *client.elements;
  list.Clear();
  if (read.client.elements) {
    list.limit = read.client.elements->limit;
    list.delta = read.client.elements->delta;
    list.duplicates = read.client.elements->duplicates;
  }
  std::vector<std::unique_ptr<Element>> taken = elements();
  // Each element meets the ones taken over before it, in the order of the list, which
  // is the order the page is saved in: where several elements offer the same point,
  // the same ones join as when the saved page is opened again. (A page this program
  // wrote is in that order already; one from elsewhere may not be.)
  ElementList::SortInListOrder(taken);
  ConnectionIndex index(taken.size());
  for (const auto& element : taken) {
    index.ConnectAndAdd(*element);
    element->OnInterfaceOpened();
    element->RegisterContacts();
  }
  list.InsertAll(std::move(taken));
  client.fonts = read.client.fonts;
  client.automaticFontSize = read.client.automaticFontSize;
  client.reserve = read.client.reserve;
  for (const auto& element : list.Elements())
    element->RestoreBlockLink();
  tool = host_ != nullptr ? host_->CurrentTool() : 0;

  progress.reset();
  if (host_ != nullptr) host_->SetBusy(false);
}

bool PageDocument::CanClose() {
  if (modified) return dialogs::FileDocument::CanClose();
  if (hasFile && !fileName.isEmpty() && host_ != nullptr && host_->SaveOperatingStateOnClose())
    SaveTo(fileName, QStringLiteral(".SAV"));  // a failure has been reported; the page still closes
  return true;
}

bool PageDocument::SaveTo(const QString& name, const QString& backupExtension) {
  if (host_ != nullptr) host_->SyncPageState(*this);
  return dialogs::FileDocument::SaveTo(name, backupExtension);
}

bool PageDocument::CanWrite() const {
  if (Elements().Count() <= ElementList::kMaxCount) return true;
  // The file counts elements in 16 bits; writing more would make a file that cannot be read.
  platform::CurrentUi().MessageBox(
      QStringLiteral(
          "Fehler:\n\r\rDas Gleisbild enthält mehr als 32767 Elemente\n\rund kann nicht gespeichert werden!"),
      caption, platform::MB_OK | platform::MB_ICONINFORMATION);
  return false;
}

void PageDocument::WriteRecord(platform::OutStream& out) const {
  out.PutObject(*this);
}

void PageDocument::Write(platform::OutStream& out) const {
  out.PutInt16(0);  // status word
  out.PutByte(
      static_cast<uint8_t>((flags & ~kWindowFlagFromResource) | kWindowFlagAutoCreate | kWindowFlagMdiChild));
  out.PutWord(childOrder);
  out.PutWord(1);  // the drawing window is the only child
  out.PutObject(client);
  out.PutText(platform::UnicodeToAnsi(title));
  uint32_t written = style & ~(kStyleMinimised | kStyleMaximised);
  if (minimised) written |= kStyleMinimised;
  if (maximised) written |= kStyleMaximised;
  out.PutLong(written);
  out.PutLong(0);  // extended style
  out.PutInt16(x);
  out.PutInt16(y);
  out.PutInt16(width);
  out.PutInt16(height);
  out.PutLong(0);  // creation parameter
  out.PutWord(id);
  out.PutNullObject();  // the page window itself has no scroller
  out.PutWord(1);       // the client is the first child
  out.PutInt16(gridSize);
  out.PutBytes(reserve.data(), static_cast<int>(reserve.size()));
}

bool PageDocument::Read(platform::InStream& in) {
  in.GetInt16();  // status word
  flags = in.GetByte();
  childOrder = in.GetWord();
  const uint16_t childCount = in.GetWord();
  if (in.Failed() || !in.CheckCount(childCount, 2)) return false;
  std::vector<std::unique_ptr<platform::Streamable>> children;
  for (int i = 0; i < childCount; ++i) {
    children.push_back(in.GetObject());
    if (in.Failed()) return false;
  }
  title = platform::AnsiToUnicode(in.GetText());
  style = in.GetLong();
  in.GetLong();  // extended style
  x = in.GetInt16();
  y = in.GetInt16();
  width = in.GetInt16();
  height = in.GetInt16();
  in.GetLong();  // creation parameter
  id = in.GetWord();
  in.GetObject();  // scroller: none is written, any readable one is passed over
  const uint16_t clientIndex = in.GetWord();
  const int16_t grid = in.GetInt16();
  const QByteArray rest = in.GetBytes(static_cast<int>(reserve.size()));
  if (in.Failed()) return false;
  std::copy(rest.begin(), rest.end(), reserve.begin());
  minimised = (style & kStyleMinimised) != 0;
  maximised = (style & kStyleMaximised) != 0;
  // The page zooms in even steps from 14 to 50; anything else would break the grid.
  gridSize = static_cast<int16_t>(std::clamp<int>(grid, 14, 50) & ~1);

  if (clientIndex == 0) return true;  // allowed, though never written: an empty page
  if (clientIndex > children.size()) {
    in.Fail();
    return false;
  }
  auto* read = dynamic_cast<DiagramClientRecord*>(children[clientIndex - 1].get());
  if (read == nullptr) {
    in.Fail();
    return false;
  }
  client.elements = std::move(read->elements);
  if (!client.elements) client.elements = std::make_unique<ElementList>();
  client.fonts = read->fonts;
  client.automaticFontSize = read->automaticFontSize;
  client.reserve = read->reserve;
  return true;
}

}  // namespace taviro
