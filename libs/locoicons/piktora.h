#pragma once
// PIKTORA, the vehicle icon library (libpiktora.so): 165 icons of 32 x 32 pixels in
// the 16 colours of the standard palette, named "PIKTORA001" to "PIKTORA165", and
// a presentation order in which the icon choice lists them.
//
// The two exports keep their upper-case names and are extern "C". An icon handle
// is an opaque pointer to an image the library owns for the rest of the run; the
// same icon always gives the same handle.
#include <cstdint>

#if defined(PIKTORA_BUILDING)
#define PIKTORA_API __attribute__((visibility("default")))
#else
#define PIKTORA_API
#endif

class QImage;

extern "C" {

using PIKTORA_HICON = const void*;

// 1: the icon at a list position (byPosition) or with a number; null when there is
// no such icon (callers count the icons by asking for positions 1, 2, ... until
// null). number receives the icon number (may be null).
PIKTORA_API PIKTORA_HICON LOADPIKTORA(bool byPosition, int16_t id, int16_t* number);
// 2: the icon number; buffer (at least 11 bytes) receives the icon's resource name.
PIKTORA_API int16_t GETSYMBOLNAME(bool byPosition, int16_t id, char* buffer);

}  // extern "C"

namespace piktora {

inline constexpr int kIconCount = 165;
inline constexpr int kIconSize = 32;

// The picture behind a handle of LOADPIKTORA (the handle must not be null).
inline const QImage& IconImage(PIKTORA_HICON handle) {
  return *static_cast<const QImage*>(handle);
}

}  // namespace piktora
