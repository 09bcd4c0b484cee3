#pragma once
// Generated pages for the route search: a station throat that fans one line out
// into many tracks, and a ladder of crossovers between two tracks, each closed
// into a loop, on which every way comes round to where it began.
#include "elements/solenoid/turnouts.h"
#include "tests/diagrams/route/route_page.h"

namespace routepage {

// A line on row 0 fanning out into `rows` tracks of `length` cells: on each row a
// right-hand turnout (lying straight) branches down into the next row. The last
// row's end is reached only after every other track was tried to its end.
struct Fan {
  Cell start;
  Cell end;
};

inline Fan BuildFan(Page& page, int rows, int length) {
  page.Row(0, 0, 1);
  for (int r = 0; r < rows; ++r) {
    const int points = 2 * r + 2;
    if (r > 0) {
      page.Piece(points - 2, r, taviro::kTrackDiagonalTopRight);
      page.Piece(points - 1, r, taviro::kTrackHorizontal);
    }
    if (r + 1 < rows) {
      page.Put<taviro::TwoWayTurnout>(points, r, 1);
      page.Row(r, points + 1, length - 1);
    } else {
      page.Row(r, points, length - 1);
    }
  }
  return {{0, 0}, {length - 1, rows - 1}};
}

// Two tracks on rows 2 and 3 from column 1 to `length`, with a crossover from
// track 2 to track 3 and one back every other column (`pairs` of them), each track
// closed into a loop of its own: track 2 round the top, track 3 round the bottom.
// The end lies off the page's tracks, so every way is tried, and every way comes
// back to its own beginning: nothing is ever marked as tried.
struct Ladder {
  Cell start;
  Cell end;
};

inline Ladder BuildLadder(Page& page, int pairs) {
  const int length = 4 * pairs + 4;
  for (int c = 1; c < length; ++c) {
    const int k = c - 2;
    if (k >= 0 && k < 4 * pairs && k % 2 == 0) {
      if (k % 4 == 0) {
        // Down: points on track 2, branch into track 3's trailing turnout.
        page.Put<taviro::TwoWayTurnout>(c, 2, 1);
        page.Put<taviro::TwoWayTurnout>(c, 3, 2);
      } else {
        // Up: points on track 3, branch into track 2's trailing turnout.
        page.Put<taviro::TwoWayTurnout>(c, 3, 0);
        page.Put<taviro::TwoWayTurnout>(c, 2, 3);
      }
    } else {
      page.Piece(c, 2, taviro::kTrackHorizontal);
      page.Piece(c, 3, taviro::kTrackHorizontal);
    }
  }
  // Track 2 round the top.
  page.Piece(length, 2, taviro::kTrackDiagonalLeftTop);
  page.Piece(length, 1, taviro::kTrackVertical);
  page.Piece(length, 0, taviro::kTrackDiagonalLeftBottom);
  page.Row(0, 1, length - 1);
  page.Piece(0, 0, taviro::kTrackDiagonalBottomRight);
  page.Piece(0, 1, taviro::kTrackVertical);
  page.Piece(0, 2, taviro::kTrackDiagonalTopRight);
  // Track 3 round the bottom.
  page.Piece(length, 3, taviro::kTrackDiagonalLeftBottom);
  page.Piece(length, 4, taviro::kTrackVertical);
  page.Piece(length, 5, taviro::kTrackDiagonalLeftTop);
  page.Row(5, 1, length - 1);
  page.Piece(0, 5, taviro::kTrackDiagonalTopRight);
  page.Piece(0, 4, taviro::kTrackVertical);
  page.Piece(0, 3, taviro::kTrackDiagonalBottomRight);
  page.Piece(length + 3, 8, taviro::kTrackHorizontal);
  return {{1, 2}, {length + 3, 8}};
}

}  // namespace routepage
