#pragma once
// The body of the clipboard format "TAV_Baustein": a 16-bit count of elements and
// then each element's record under its stream type, so the paste knows from the
// first word which class to make. Pasting works between the pages of one running
// program (and, since the records are the file's own, between programs too).
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "elements/element.h"
#include "platform/stream.h"

namespace taviro {

// The MIME type under which the page windows put copied elements on the clipboard.
inline const QString kClipboardMimeType = QStringLiteral("application/x-taviro-tav-baustein");

// The number the program knows the format by; ClipboardFormatAvailable answers it.
inline constexpr unsigned kClipboardFormatNumber = 0xC000;

// kClipboardFormatNumber when the system clipboard holds copied elements, else 0
// (also without a running application, as in headless tools).
unsigned ClipboardFormatAvailable();
// Puts the elements' clipboard body on the system clipboard; false without an application.
bool PutElementsOnClipboard(const std::vector<const Element*>& elements);
// The clipboard body on the system clipboard, empty when there is none.
QByteArray ClipboardElementData();

QByteArray WriteClipboardElements(const std::vector<const Element*>& elements);

// Makes the elements of a clipboard body for `owner`. A damaged body or an unknown
// type gives no elements at all rather than part of a selection.
std::vector<std::unique_ptr<Element>> ReadClipboardElements(const QByteArray& data,
                                                            const platform::TypeRegistry& registry,
                                                            ElementOwner* owner);

}  // namespace taviro
