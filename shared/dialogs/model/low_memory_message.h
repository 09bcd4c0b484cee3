#pragma once
// The loco program's report that memory ran out for an action.
#include <QString>

namespace dialogs {

// "Zu wenig Speicher!" followed by text, with the application title and an
// exclamation icon; caption empty takes the application's display name.
void LowMemoryMessage(const QString& text, const QString& caption = QString());

}  // namespace dialogs
