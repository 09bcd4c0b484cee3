// The small routines of the library: beep, delay, integer helpers, the memory
// report, bitmap drawing and the font comparison.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <QHash>
#include <QString>

#include "libs/utility/haldo.h"
#include "libs/utility/memory_report.h"
#include "platform/bitmap_resources.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace {

// Panel buttons and tool pictures are drawn again on every state change; decoding
// the same PNG each time would make that needlessly slow.
QImage CachedBitmap(const QString& module, int id) {
  static std::mutex lock;
  static QHash<QString, QImage> cache;
  const QString key = module + QLatin1Char('/') + QString::number(id);
  {
    std::lock_guard guard(lock);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
  }
  QImage image = platform::LoadBitmapResource(module, id);
  if (!image.isNull()) {
    std::lock_guard guard(lock);
    cache.insert(key, image);
  }
  return image;
}

}  // namespace

extern "C" {

void BEEP(uint16_t note) {
  platform::CurrentUi().Beep(note);
}

void HDELAY(uint16_t hundredths) {
  // Any length waits in full (the old routine measured within one turn of the
  // seconds counter and so could not wait a second or more).
  if (hundredths == 0) return;
  platform::CurrentClock().Wait(static_cast<uint32_t>(hundredths) * 10);
}

int16_t IMAX(int16_t a, int16_t b) {
  return a > b ? a : b;
}
int16_t IMIN(int16_t a, int16_t b) {
  return a < b ? a : b;
}
int16_t ISIGN(int16_t a) {
  return a > 0 ? 1 : (a < 0 ? -1 : 0);
}

void SHOW_MEMAVAIL(void* /*owner: boxes belong to the active window*/) {
  platform::CurrentUi().MessageBox(QString::number(haldo::AvailableMemory()),
                                   QStringLiteral("So viel Speicher frei:"), platform::MB_OK);
}

bool DRAWBITMAP(const char* module, platform::DeviceContext* dc, int bitmapId, int x, int y, int width,
                int height, uint32_t rop) {
  if (module == nullptr || dc == nullptr || width <= 0 || height <= 0) return false;
  QImage bitmap = CachedBitmap(QString::fromUtf8(module), bitmapId);
  if (bitmap.isNull()) return false;
  // Only the pixels the bitmap has: a larger area would copy undefined ones.
  dc->BitBlt(x, y, std::min(width, bitmap.width()), std::min(height, bitmap.height()), bitmap, 0, 0, rop);
  return true;
}

bool FONTSEQUAL(const platform::LogFont* a, const platform::LogFont* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->height == b->height && a->weight == b->weight && a->italic == b->italic &&
         a->underline == b->underline && a->strikeOut == b->strikeOut &&
         std::strncmp(a->faceName.data(), b->faceName.data(), a->faceName.size()) == 0;
}

}  // extern "C"
