// The two exports. Pictures are painted once, on first request, and then kept for
// the rest of the run, so a handle stays valid as long as the library is loaded.
#include "libs/locoicons/piktora.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <QImage>

#include "libs/locoicons/icon_painter.h"
#include "libs/locoicons/presentation_order.h"

namespace {

std::mutex cacheLock;
std::array<QImage, piktora::kIconCount + 1> iconCache;  // index = icon number
QImage reserveIcon;

void SetName(char* buffer, int number) {
  std::snprintf(buffer, 11, "PIKTORA%03d", number);
}

// The icon resource of a name, or null when the library holds none of that name.
const QImage* FindIcon(const char* name) {
  std::lock_guard guard(cacheLock);
  if (std::strcmp(name, "RESERVE") == 0) {
    if (reserveIcon.isNull()) reserveIcon = piktora::PaintReserveIcon();
    return &reserveIcon;
  }
  if (std::strlen(name) != 10 || std::strncmp(name, "PIKTORA", 7) != 0) return nullptr;
  int number = 0;
  for (int i = 7; i < 10; ++i) {
    if (name[i] < '0' || name[i] > '9') return nullptr;
    number = number * 10 + (name[i] - '0');
  }
  if (number < 1 || number > piktora::kIconCount) return nullptr;
  QImage& slot = iconCache[number];
  if (slot.isNull()) slot = piktora::PaintIcon(number);
  return &slot;
}

// The value of a text that must be a decimal number in full (as the old runtime's
// number conversion did); false when it is not.
bool ParseNumber(const char* text, int length, int* value) {
  if (length <= 0) return false;
  int v = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = v;
  return true;
}

}  // namespace

extern "C" {

int16_t GETSYMBOLNAME(bool byPosition, int16_t id, char* buffer) {
  if (byPosition) {
    const char* text = piktora::PositionString(id);
    if (text != nullptr && text[0] != '\0') {
      std::snprintf(buffer, 11, "%s", text);  // at most 10 characters
      const int length = static_cast<int>(std::strlen(buffer));
      int number = 0;
      // Characters 8 to 10 of the name carry the icon number.
      if (length > 7 && ParseNumber(buffer + 7, length - 7, &number)) return static_cast<int16_t>(number);
      SetName(buffer, 1);
      return 1;
    }
  }
  if (id <= 0 || id >= 1000) {
    SetName(buffer, 1);
    return 1;
  }
  SetName(buffer, id);
  return id;
}

PIKTORA_HICON LOADPIKTORA(bool byPosition, int16_t id, int16_t* number) {
  char name[11] = {};
  const int16_t n = GETSYMBOLNAME(byPosition, id, name);
  if (number != nullptr) *number = n;
  return FindIcon(name);
}

}  // extern "C"
