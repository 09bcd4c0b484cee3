/*
 * Carries copied elements to and from the system clipboard as one byte body. Writing stores a
 * count and then each element's record; reading takes them back in the same order and clones each
 * one for its new owner. Building and parsing the body need no clipboard, while the functions that
 * touch it answer 0, false or an empty array when no GUI application runs.
 */
#include "elements/clipboard_records.h"

#include <limits>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace taviro {

namespace {

// The cast gives null both without an application object and for a plain QCoreApplication, so the
// clipboard is asked for only where a GUI application exists.
QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

}  // namespace

unsigned ClipboardFormatAvailable() {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return 0;
  const QMimeData* data = clipboard->mimeData();
  return data && data->hasFormat(kClipboardMimeType) ? kClipboardFormatNumber : 0;
}

bool PutElementsOnClipboard(const std::vector<const Element*>& elements) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return false;
  auto data = std::make_unique<QMimeData>();
  data->setData(kClipboardMimeType, WriteClipboardElements(elements));
  clipboard->setMimeData(data.release());  // the clipboard takes it over
  return true;
}

QByteArray ClipboardElementData() {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return {};
  const QMimeData* data = clipboard->mimeData();
  return data ? data->data(kClipboardMimeType) : QByteArray();
}

QByteArray WriteClipboardElements(const std::vector<const Element*>& elements) {
  platform::OutStream out;
  std::vector<const Element*> kept;
  for (const Element* e : elements) {
    // Null pointers are skipped and elements beyond 32767 dropped here, so that the count written
    // first equals the records that follow and fits its signed 16-bit field.
    if (e && kept.size() < static_cast<size_t>(std::numeric_limits<int16_t>::max())) kept.push_back(e);
  }
  out.PutInt16(static_cast<int16_t>(kept.size()));
  for (const Element* e : kept)
    out.PutObject(*e);
  return out.Data();
}

std::vector<std::unique_ptr<Element>> ReadClipboardElements(const QByteArray& data,
                                                            const platform::TypeRegistry& registry,
                                                            ElementOwner* owner) {
  std::vector<std::unique_ptr<Element>> result;
  platform::InStream in(data, &registry);
  const int16_t count = in.GetInt16();
  // The smallest element record is the base's 21 bytes behind its type word.
  if (!in.Ok() || count < 0 || !in.CheckCount(static_cast<uint32_t>(count), 2 + 21)) return {};
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<platform::Streamable> object = in.GetObject();
    auto* element = dynamic_cast<Element*>(object.get());
    if (!in.Ok() || !element) return {};
    // The object read serves only as a pattern and is freed at the end of the pass. A class
    // without its own Clone gets the base's null, which empties the whole result.
    std::unique_ptr<Element> copy = element->Clone(owner);
    if (!copy) return {};
    result.push_back(std::move(copy));
  }
  return result;
}

}  // namespace taviro
