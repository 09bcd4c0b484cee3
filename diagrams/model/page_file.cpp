/*
 * Turns page files into PageDocument objects and back. ReadPageFile loads the bytes and
 * ReadPageData checks header, record and end marker; opening then asks the host for a window, so
 * an unreadable file never leaves an empty one behind. Converting runs the same open and save path
 * against a host without windows, while the current user interface is swapped for one that
 * collects messages. Decoding depends on the type registry that PageTypes builds on its first
 * call.
 */
#include "diagrams/model/page_file.h"

#include <QFile>
#include <QFileInfo>

#include "elements/element_types.h"
#include "platform/ui.h"
#include "shared/dialogs/model/file_helpers.h"

namespace taviro {
namespace {

// Far beyond the largest page the format can count; a bigger file is not a page.
constexpr qint64 kMaxPageFileSize = 64 * 1024 * 1024;

const QString kWhatText = QStringLiteral("Gleisbilddatei für TAVIRO!");

void Inform(const QString& text) {
  platform::CurrentUi().MessageBox(text, kApplicationTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// A host without windows: it owns the one page it is asked for.
class ConvertHost : public PageHost {
 public:
  PageDocument* CreatePageWindow() override {
    // A second call would destroy the page handed out by the first, so one host serves one page.
    page = std::make_unique<PageDocument>(this);
    return page.get();
  }
  std::unique_ptr<PageDocument> page;
};

}  // namespace

void RegisterPageTypes(platform::TypeRegistry& registry) {
  RegisterElementTypes(registry);
  registry.Register(kDiagramWindowStreamType, [] { return std::make_unique<PageDocument>(); });
  registry.Register(kDiagramClientStreamType, [] { return std::make_unique<DiagramClientRecord>(); });
  registry.Register(kElementListStreamType, [] { return std::make_unique<ElementList>(); });
}

const platform::TypeRegistry& PageTypes() {
  // Built once and alive until the program ends, so streams can be given its address.
  static const platform::TypeRegistry registry = [] {
    platform::TypeRegistry r;
    RegisterPageTypes(r);
    return r;
  }();
  return registry;
}

PageDocument* NewPage(PageHost& host) {
  PageDocument* page = host.CreatePageWindow();
  if (page == nullptr) return nullptr;
  // Counted only once a window exists, so a failed attempt uses up no number.
  ++host.pagesCreated;
  page->title = kNewPageTitle + QString::number(host.pagesCreated);
  page->tool = host.CurrentTool();
  host.PageReady(*page);
  return page;
}

std::unique_ptr<PageDocument> ReadPageFile(const QString& fileName, bool quiet, QByteArray* version) {
  QFile file(fileName);
  if (fileName.isEmpty() || QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly)) {
    if (!quiet) {
      Inform(QStringLiteral("Fehler:\n\r\rDatei ") + fileName +
             QStringLiteral("\n\rexistiert nicht oder konnte nicht geöffnet werden!"));
    }
    return nullptr;
  }
  QByteArray data;
  // Stops at most one chunk past the limit, which is enough for ReadPageData to see the excess
  // without loading a huge file whole. A file of exactly 64 MiB still passes.
  while (data.size() <= kMaxPageFileSize) {
    const QByteArray chunk = file.read(64 * 1024);
    if (chunk.isEmpty()) break;
    data += chunk;
  }
  file.close();
  return ReadPageData(std::move(data), fileName, quiet, version);
}

QByteArray PageData(const PageDocument& page) {
  platform::OutStream out;
  page.WriteHeader(out);
  page.WriteRecord(out);
  page.WriteTrailer(out);
  return out.Data();
}

std::unique_ptr<PageDocument> ReadPageData(QByteArray data, const QString& fileName, bool quiet,
                                           QByteArray* version) {
  const QString damaged = QStringLiteral("Fehler in \n\r\rDatei ") + fileName;
  // The header is checked before the size, so a foreign file is named as such.
  const bool tooBig = data.size() > kMaxPageFileSize;
  platform::InStream in(std::move(data), &PageTypes());

  QByteArray read;
  if (!dialogs::CheckFileHeader(in, kPageMagic, kPageVersion, fileName, kWhatText, quiet, kApplicationTitle,
                                &read)) {
    return nullptr;
  }
  if (read.isEmpty()) read = "00.00";
  // Set as soon as the header passes, so it can be filled even when the record then fails and the
  // result is null.
  if (version != nullptr) *version = read;

  uint16_t type = 0;
  std::unique_ptr<platform::Streamable> object = tooBig ? nullptr : in.GetObject(&type);
  // For a moment both pointers hold the same object, so nothing may return before the release.
  // When the cast fails, object keeps ownership and deletes the record of the wrong type.
  std::unique_ptr<PageDocument> page(dynamic_cast<PageDocument*>(object.get()));
  if (page) object.release();
  // The marker follows the record directly, so a record read too short or too long is noticed
  // here.
  const QByteArray end = in.GetString();
  if (tooBig || in.Failed() || !page || end != kPageEndMarker) {
    if (!quiet) Inform(damaged);
    return nullptr;
  }
  return page;
}

namespace {

PageDocument* OpenInWindow(PageHost& host, const QString& fileName, bool quiet) {
  QByteArray version;
  std::unique_ptr<PageDocument> loaded = ReadPageFile(fileName, quiet, &version);
  if (!loaded) return nullptr;
  PageDocument* page = host.CreatePageWindow();
  if (page == nullptr) return nullptr;
  page->TakeOverRead(*loaded, fileName, version);
  host.PageReady(*page);
  return page;
}

}  // namespace

bool OpenPage(PageHost& host, const QString& fileName, bool quiet) {
  return OpenInWindow(host, fileName, quiet) != nullptr;
}

PageDocument* ReopenPage(PageHost& host, const QString& stateText, dialogs::WindowState* state) {
  const dialogs::WindowState parsed = dialogs::ParseWindowStateText(stateText);
  // Handed over before the name is checked, so the caller gets the parsed entry even when no page
  // opens.
  if (state != nullptr) *state = parsed;
  if (parsed.name.isEmpty()) return nullptr;
  return OpenInWindow(host, parsed.name, true);
}

bool SavePage(PageDocument& page, const QString& fileName, const QString& backupExtension) {
  return page.SaveTo(fileName, backupExtension);
}

QString ConvertPage(const QString& inFile, const QString& outFile) {
  platform::UserInterface& previous = platform::CurrentUi();
  // Keeps the messages the conversion produced instead of showing them.
  platform::CollectingUi capture;
  platform::SetCurrentUi(&capture);
  ConvertHost host;
  // Not quiet, because the text of a refusal is what gets collected and returned.
  bool ok = OpenPage(host, inFile, false);
  if (ok) ok = SavePage(*host.page, outFile, QStringLiteral(".BAK"));
  // capture ends with this function, so the previous interface must be back before any return.
  platform::SetCurrentUi(&previous);
  if (ok) return QString();
  const QString last = capture.Last();
  // An empty result means success, so a failure that left no message still needs a text.
  return last.isEmpty() ? QStringLiteral("Fehler in \n\r\rDatei ") + inFile : last;
}

}  // namespace taviro
