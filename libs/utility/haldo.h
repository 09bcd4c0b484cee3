#pragma once
// HALDO, the suite's utility library (libhaldo.so): small routines and choice
// dialogs used by both programs and by the drawing library. Every export keeps
// its upper-case name and is extern "C", so the library's symbol table reads like
// its export table.
//
// Texts (file names, patterns) are UTF-8. Owner windows are QWidget pointers
// passed as void*, so callers below the window layer need not include widgets.
#include <cstdint>

#include "platform/gdi.h"

#if defined(HALDO_BUILDING)
#define HALDO_API __attribute__((visibility("default")))
#else
#define HALDO_API
#endif

extern "C" {

// 1: one short note (silent when TAVIRO_SILENT is set).
HALDO_API void BEEP(uint16_t note);
// 2: deletes the file if it exists; nothing happens otherwise.
HALDO_API void DELETEFILE(const char* name);
// 3: waits hundredths of a second, keeping the windows alive; sleeps, never spins.
HALDO_API void HDELAY(uint16_t hundredths);
// 4-6
HALDO_API int16_t IMAX(int16_t a, int16_t b);
HALDO_API int16_t IMIN(int16_t a, int16_t b);
HALDO_API int16_t ISIGN(int16_t a);
// 7: renames the file if it exists; nothing happens otherwise.
HALDO_API void RENAMEFILE(const char* oldName, const char* newName);
// 8: "So viel Speicher frei:" with the memory available to programs, in bytes.
HALDO_API void SHOW_MEMAVAIL(void* owner);
// 9: copies the top-left width x height pixels of a module's bitmap resource to
// (x, y) with the raster operation. Returns false when the bitmap is missing.
HALDO_API bool DRAWBITMAP(const char* module, platform::DeviceContext* dc, int bitmapId, int x, int y,
                          int width, int height, uint32_t rop);
// 10
HALDO_API bool FILEEXIST(const char* name);
// 11: height, weight, italic, underline, strike-out and face name equal.
HALDO_API bool FONTSEQUAL(const platform::LogFont* a, const platform::LogFont* b);
// 12: the font dialog; true when the user confirmed (font and colour changed).
HALDO_API bool SCHRIFTART_WAEHLEN(void* owner, platform::LogFont* font, platform::COLORREF* colour);
// 13
HALDO_API platform::COLORREF FARBE_WAEHLEN(void* owner, platform::COLORREF colour);
// 14: the basic-colour dialog "FARBE_DIALOG".
HALDO_API platform::COLORREF GRUNDFARBE_WAEHLEN(void* owner, platform::COLORREF colour, const char* helpFile,
                                                uint32_t helpContext);
// 15: mode 1 open, 2 save; filter "Desc|*.ext|Desc2|*.x2" pairs separated by '|';
// fileName is a buffer of 256 bytes holding the initial name and, after true, the path.
HALDO_API bool GETFILENAMEDIALOG(const char* module, void* owner, int mode, const char* pattern,
                                 const char* filter, char* fileName);
// 16
HALDO_API bool FILECREATABLE(const char* name);
// 17: the line-style dialog "LINIENART"; returns 1 (OK) or 2 (Cancel).
HALDO_API int LINIENART_WAEHLEN(void* owner, int16_t* style, int16_t* width, int16_t maxWidth,
                                const char* helpFile, uint32_t helpContext);

}  // extern "C"
