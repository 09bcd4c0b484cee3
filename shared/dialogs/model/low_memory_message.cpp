/*
 * Reports a memory shortage in a message box, leaving the wording to LowMemoryText and putting the
 * application's display name in place of an empty caption.
 */
#include "shared/dialogs/model/low_memory_message.h"

#include <QGuiApplication>

#include "platform/ui.h"
#include "shared/dialogs/model/field_rules.h"

namespace dialogs {

void LowMemoryMessage(const QString& text, const QString& caption) {
  const QString title = caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
  platform::CurrentUi().MessageBox(LowMemoryText(text), title,
                                   platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace dialogs
