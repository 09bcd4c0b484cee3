// Connecting through the index of connection points links exactly as the scan of
// every candidate does, and a stack of elements on one spot costs no more per element.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "elements/connection_index.h"
#include "elements/feedback/switching_track.h"
#include "elements/solenoid/turnouts.h"
#include "elements/tracks/track.h"

namespace taviro {
namespace {

using Page = std::vector<std::unique_ptr<Element>>;

// A crowded page of every track shape, turnouts and slips on a small grid, several
// on one cell, so that junctions, crossings and competing neighbours all occur.
Page CrowdedPage(unsigned seed) {
  std::mt19937 random(seed);
  Page page;
  for (int i = 0; i < 400; ++i) {
    const auto x = static_cast<int16_t>(20 * (random() % 8));
    const auto y = static_cast<int16_t>(20 * (random() % 8));
    switch (random() % 6) {
      case 0:
        page.push_back(std::make_unique<TwoWayTurnout>(nullptr, x, y, 20, random() % 8));
        break;
      case 1:
        page.push_back(std::make_unique<DoubleSlip>(nullptr, x, y, 20, random() % 4));
        break;
      case 2:
        page.push_back(std::make_unique<SwitchingTrack>(nullptr, x, y, 20, random() % kTrackShapeCount));
        break;
      default:
        page.push_back(std::make_unique<Track>(nullptr, x, y, 20, random() % kTrackShapeCount));
        break;
    }
  }
  return page;
}

// Who links to whom, by position on the page.
std::vector<std::vector<int>> Links(const Page& page) {
  std::map<const Element*, int> index;
  for (size_t i = 0; i < page.size(); ++i)
    index[page[i].get()] = static_cast<int>(i);
  std::vector<std::vector<int>> links;
  for (const auto& e : page) {
    std::vector<int> row;
    for (int d = -4; d <= 3; ++d)
      row.push_back(e->Links[d] ? index.at(e->Links[d]) : -1);
    links.push_back(row);
  }
  return links;
}

TEST(ConnectionIndexTest, LinksAsTheScanOfEveryCandidateDoes) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    Page scanned = CrowdedPage(seed);
    for (size_t i = 0; i < scanned.size(); ++i) {
      std::vector<Element*> earlier;
      for (size_t j = 0; j < i; ++j) {
        const Element& o = *scanned[j];
        const Element& e = *scanned[i];
        if (o.X - 1 <= e.X + e.Width && e.X - 1 <= o.X + o.Width) earlier.push_back(scanned[j].get());
      }
      ConnectToNeighbours(*scanned[i], earlier);
    }
    Page indexed = CrowdedPage(seed);
    ConnectionIndex index(indexed.size());
    for (const auto& e : indexed)
      index.ConnectAndAdd(*e);

    const auto expected = Links(scanned);
    int linked = 0;
    for (const auto& row : expected)
      for (int l : row)
        linked += l >= 0 ? 1 : 0;
    EXPECT_GT(linked, 200) << "the page is too sparse to show anything";
    EXPECT_EQ(Links(indexed), expected) << "seed " << seed;
  }
}

TEST(ConnectionIndexTest, AStackOnOneSpotJoinsItsFirstElementToTheNeighbour) {
  Page page;
  for (int i = 0; i < 3 * ConnectionIndex::kMaxPerPoint; ++i)
    page.push_back(std::make_unique<Track>(nullptr, 40, 40, 20, kTrackHorizontal));
  page.push_back(std::make_unique<Track>(nullptr, 60, 40, 20, kTrackHorizontal));
  ConnectionIndex index;
  for (const auto& e : page)
    index.ConnectAndAdd(*e);
  Element& right = *page.back();
  EXPECT_EQ(right.Links[3], page[0].get());
  EXPECT_EQ(page[0]->Links[1], &right);
}

}  // namespace
}  // namespace taviro
