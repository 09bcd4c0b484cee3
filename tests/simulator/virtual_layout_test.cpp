#include "simulator/virtual_layout.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "diagrams/model/element_list.h"
#include "diagrams/model/page_document.h"
#include "diagrams/model/page_file.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "elements/tracks/track.h"
#include "simulator/simulator.h"

namespace sim {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr int16_t kGrid = 20;

// A line on row 5 between two buffer stops (columns 0 and 10), a turnout at column 5
// (address 1, points to the left, its branch up a short spur that ends at row 3 with
// no buffer), contact tracks 1.1 at column 2 and 1.2 at column 8, and a signal with
// train control at column 7 governing travel to the right (address 10).
QByteArray FixturePage() {
  taviro::PageDocument page;
  page.gridSize = kGrid;
  page.width = 400;
  page.height = 200;
  auto put = [&page](std::unique_ptr<taviro::Element> e) -> taviro::Element& {
    taviro::Element& placed = *e;
    page.Elements().Insert(std::move(e));
    return placed;
  };
  auto track = [&put](int col, int row, uint8_t shape) -> taviro::Track& {
    return static_cast<taviro::Track&>(
        put(std::make_unique<taviro::Track>(nullptr, col * kGrid, row * kGrid, kGrid, shape)));
  };
  track(0, 5, taviro::kBufferFromRight);
  for (int c : {1, 2, 3, 4, 6, 7, 8, 9})
    track(c, 5, taviro::kTrackHorizontal);
  track(10, 5, taviro::kBufferFromLeft);
  track(5, 4, taviro::kTrackVertical);
  track(5, 3, taviro::kTrackVertical);
  auto turnout = std::make_unique<taviro::TwoWayTurnout>(nullptr, 5 * kGrid, 5 * kGrid, kGrid, 0);
  turnout->decoderAddress = 1;
  put(std::move(turnout));
  auto signal = std::make_unique<taviro::TwoAspectSignal>(nullptr, 7 * kGrid, 5 * kGrid, kGrid, 0, 0);
  signal->decoderAddress = 10;
  signal->trainControl = 1;
  put(std::move(signal));
  // The contacts are set on the pieces already placed.
  for (const auto& e : page.Elements().Elements()) {
    auto* t = dynamic_cast<taviro::Track*>(e.get());
    if (t == nullptr || t->Y != 5 * kGrid) continue;
    if (t->X == 2 * kGrid) t->Contact = 1;
    if (t->X == 8 * kGrid) t->Contact = 2;
    if (t->Contact != 0) t->Decoder = 1;
  }
  return taviro::PageData(page);
}

class VirtualLayoutTest : public ::testing::Test {
 protected:
  VirtualLayoutTest() : log_([this] { return now_; }, nullptr), sim_(log_), layout_(sim_) {
    log_.SetObserver([this](const std::string& line) {
      records_.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    });
    const QString path = dir_.filePath("line.tvr");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FixturePage());
    file.close();
    std::string error;
    EXPECT_TRUE(layout_.LoadPage(path.toStdString(), error)) << error;
    sim_.SetLayout(&layout_);
  }
  ~VirtualLayoutTest() override { sim_.SetLayout(nullptr); }

  void Send(const Bytes& bytes) { sim_.Receive(bytes); }
  // Runs the layout for ms milliseconds in steps of 20.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 20) {
      now_ += 20;
      layout_.Advance();
    }
  }
  const Train& TrainOf(int address) { return layout_.Trains().at(address); }
  std::string Head(int address) { return layout_.CellName(*TrainOf(address).cells.front().element); }
  std::vector<QJsonObject> Records(const QString& kind, const QString& event = {}) const {
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : records_)
      if (r["kind"].toString() == kind && (event.isEmpty() || r["event"].toString() == event))
        out.push_back(r);
    return out;
  }

  QTemporaryDir dir_;
  int64_t now_ = 0;
  std::vector<QJsonObject> records_;
  EventLog log_;
  Simulator sim_;
  VirtualLayout layout_;
};

TEST_F(VirtualLayoutTest, BuildsTheGraphFromThePageAndPlacesATrainBehindItsHead) {
  std::string error;
  ASSERT_TRUE(layout_.Place(5, "3,5", 1, 3, 4.0, error)) << error;
  const Train& train = TrainOf(5);
  ASSERT_EQ(train.cells.size(), 3u);
  EXPECT_EQ(layout_.CellName(*train.cells[1].element), "2,5");
  EXPECT_EQ(layout_.CellName(*train.cells[2].element), "1,5");
  // Contact 1.1 lies under the train: a feedback request reports it.
  EXPECT_TRUE(sim_.State().Contact(1, 1));
  // A place that is not a track, a second train on the same cell and a missing contact are refused.
  EXPECT_FALSE(layout_.Place(6, "3,9", 1, 1, 4.0, error));
  EXPECT_FALSE(layout_.Place(6, "2,5", 1, 1, 4.0, error));
  EXPECT_FALSE(layout_.Place(6, "4.4", 1, 1, 4.0, error));
  EXPECT_TRUE(layout_.Place(6, "1.2", 3, 1, 4.0, error)) << error;
  EXPECT_EQ(Head(6), "8,5");
}

// What a train does, driven at full speed from one place, with the articles as set.
struct OutcomeCase {
  const char* name;
  const char* place;
  int direction;
  Bytes commands;  // switching commands sent before the train starts
  const char* event;
  const char* head;  // where the train's head ends
  const char* reason;
};

class TrainOutcome : public VirtualLayoutTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(TrainOutcome, IsLoggedAndStopsTheTrainWhereItHappened) {
  const OutcomeCase& c = GetParam();
  Send(c.commands);
  std::string error;
  ASSERT_TRUE(layout_.Place(5, c.place, c.direction, 2, 10.0, error)) << error;
  Send({14, 5});
  Run(3000);
  const std::vector<QJsonObject> events = Records("train", c.event);
  ASSERT_EQ(events.size(), 1u) << c.name;
  EXPECT_EQ(events[0]["at"].toString().toStdString(), c.head);
  EXPECT_EQ(Head(5), c.head);
  EXPECT_NE(events[0]["reason"].toString().toStdString().find(c.reason), std::string::npos)
      << events[0]["reason"].toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TrainOutcome,
    ::testing::Values(
        // Turnout straight (33), signal clear (33): on to the buffer stop.
        OutcomeCase{"buffer stop", "2,5", 1, {33, 1, 33, 10, 32}, "buffer_stop", "10,5", ""},
        // Back towards the turnout from its straight leg while it is set to the branch.
        OutcomeCase{"trailing turnout", "8,5", 3, {34, 1, 32}, "derailed", "5,5", "Weiche 5,5"},
        // Into the branch and off the end of the spur.
        OutcomeCase{"track end", "2,5", 1, {34, 1, 32}, "derailed", "5,3", "Gleisende bei 5,3"},
        // The signal at stop cuts the section in front of it.
        OutcomeCase{"signal at stop", "2,5", 1, {33, 1, 34, 10, 32}, "signal_stop", "7,5", ""}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(VirtualLayoutTest, EmergencyStopHoldsEveryTrainAndGoLetsThemRunOn) {
  std::string error;
  ASSERT_TRUE(layout_.Place(5, "2,5", 1, 1, 5.0, error));
  ASSERT_TRUE(layout_.Place(7, "8,5", 1, 1, 5.0, error));
  Send({33, 1, 33, 10, 32, 14, 5, 14, 7});
  Run(100);
  Send({0x61});
  Run(20);
  const std::string a = Head(5);
  const std::string b = Head(7);
  Run(2000);
  EXPECT_EQ(Head(5), a);
  EXPECT_EQ(Head(7), b);
  EXPECT_EQ(TrainOf(5).status, TrainStatus::Running);
  Send({0x60});
  Run(1000);
  EXPECT_NE(Head(5), a);
  EXPECT_NE(Head(7), b);
}

TEST_F(VirtualLayoutTest, ContactsFollowTheTrainAndTheSignalLetsItGoWhenItClears) {
  Send({33, 1, 34, 10, 32});
  std::string error;
  ASSERT_TRUE(layout_.Place(5, "2,5", 1, 1, 10.0, error));
  Send({14, 5});
  Run(2000);
  EXPECT_EQ(Head(5), "7,5");
  EXPECT_FALSE(sim_.State().Contact(1, 1));
  Send({33, 10, 32});
  Run(2000);
  EXPECT_EQ(Head(5), "10,5");
  // 1.1 was left, 1.2 taken and left again, in that order.
  std::vector<std::string> changes;
  for (const QJsonObject& r : Records("contact"))
    changes.push_back(std::to_string(r["contact"].toInt()) + (r["occupied"].toBool() ? "+" : "-"));
  EXPECT_EQ(changes, (std::vector<std::string>{"1+", "1-", "2+", "2-"}));
}

TEST_F(VirtualLayoutTest, ADirectionChangeTurnsTheTrainRound) {
  Send({33, 1, 33, 10, 32});
  std::string error;
  ASSERT_TRUE(layout_.Place(5, "3,5", 1, 2, 10.0, error));
  Send({15, 5, 14, 5});  // direction change, then full speed
  Run(2000);
  EXPECT_EQ(Head(5), "0,5");
  EXPECT_EQ(TrainOf(5).status, TrainStatus::BufferStop);
  EXPECT_EQ(TrainOf(5).cells.size(), 2u);
}

}  // namespace
}  // namespace sim
