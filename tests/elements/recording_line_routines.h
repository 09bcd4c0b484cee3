/*
 * Stands in for real drawing with a table of functions that note what they were asked to do. An
 * entry of the table hands its name, coordinates and device context to Record, which appends a
 * LineCall to one list shared through Recorded. Nothing here empties that list, so a test clears
 * it before drawing the picture it wants to compare.
 */
#pragma once
// A table of the line routines that records every call (routine, arguments, the
// pen's colour) instead of drawing, for checking an element's picture call by call.
#include <ostream>
#include <string>
#include <vector>

#include "elements/line_routines.h"
#include "platform/gdi.h"

namespace linerecording {

struct LineCall {
  std::string routine;
  std::vector<int> args;
  platform::COLORREF penColour;
  friend bool operator==(const LineCall&, const LineCall&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const LineCall& c) {
  os << c.routine << "(";
  for (int a : c.args)
    os << a << " ";
  // The colour is easier to read in hex, and the stream must go back to decimal or later numbers
  // would print in hex too.
  return os << ") pen " << std::hex << c.penColour << std::dec;
}

inline std::vector<LineCall>& Recorded() {
  static std::vector<LineCall> calls;
  return calls;
}

inline int Record(const char* name, platform::DeviceContext& dc, std::vector<int> args) {
  Recorded().push_back({name, std::move(args), dc.CurrentPen().color});
  return 1;
}

// Entries are matched to the members of LineRoutines by position, so their order here must follow
// that struct.
inline const taviro::LineRoutines kRecordingRoutines{
    [](platform::DeviceContext& dc, int16_t a, int16_t b, int16_t c) {
      return Record("LINEHOR3", dc, {a, b, c});
    },
    [](platform::DeviceContext& dc, int16_t a, int16_t b, int16_t c) {
      return Record("LINEVER3", dc, {a, b, c});
    },
    [](platform::DeviceContext& dc, int16_t a, int16_t b, int16_t c, int16_t d) {
      return Record("LINE2DIAG3", dc, {a, b, c, d});
    },
    [](platform::DeviceContext& dc, int16_t a, int16_t b, int16_t c, int16_t d) {
      return Record("LINE3DIAG3", dc, {a, b, c, d});
    },
    [](platform::DeviceContext& dc, int16_t a, int16_t b, int16_t c, int16_t d) {
      return Record("LINE4DIAG3", dc, {a, b, c, d});
    },
    [](platform::DeviceContext& dc, int16_t a, int16_t b, int16_t c, int16_t d) {
      return Record("LINE5DIAG3", dc, {a, b, c, d});
    },
    [](platform::DeviceContext& dc, int16_t a, int16_t b, int16_t c, int16_t d) {
      return Record("DRAWELEMENTFRAME", dc, {a, b, c, d});
    },
    [](platform::DeviceContext& dc, int16_t a, int16_t b, int16_t c) {
      return Record("MARKGREENPOINT", dc, {a, b, c});
    },
};

}  // namespace linerecording
