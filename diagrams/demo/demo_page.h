#pragma once
// The demonstration page: a small station on a loop with every kind of turnout
// (decoder addresses 1 to 8, labels shown), contact tracks on feedback modules 1
// and 2 with block borders round the loop, a switching track, and every class of
// signal in both pictures with two relays (addresses 21 to 35); a line with signals
// (addresses 12 to 16) and two blocks on module 3 to a second station (turnouts 9 to
// 11, signals 17 and 18, platform contacts 3.3 and 3.4). The demo script and the
// end-to-end tests open it.
#include <QString>

#include "diagrams/model/page_document.h"

namespace taviro::demo {

inline constexpr int16_t kDemoGrid = 20;
inline const QString kDemoTitle = QStringLiteral("Demo-Bahnhof");

// Fills an empty page with the demonstration layout.
void BuildDemoPage(PageDocument& page);

// Builds the page and writes it to fileName through the page file code. Returns
// the message of the failure, empty on success.
QString WriteDemoPage(const QString& fileName);

}  // namespace taviro::demo
