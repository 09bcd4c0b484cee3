#pragma once
// The virtual layout: the pages of the signal box read through its own page code,
// whose links, ways and article positions make the track graph, and trains that
// run on it. The articles follow the switching commands that reach the simulated
// interface, the trains follow the drive commands of their loco address, stop at
// buffer stops and at signals at stop that cut their section, derail against a
// turnout set wrong from the trailing side or off a track end, and occupy the
// contacts of the cells they cover, so the feedback answers follow them.
//
// Time comes from the simulator's log clock; Advance moves every train by the
// time passed since the last call.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace taviro {
class Element;
class PageDocument;
class SolenoidArticle;
}  // namespace taviro

namespace sim {

class Simulator;

// One cell a train covers: the element and the direction of travel it was entered in.
struct TrainCell {
  taviro::Element* element = nullptr;
  int16_t entry = 0;
};

enum class TrainStatus { Running, BufferStop, SignalStop, Derailed };

struct Train {
  int address = 0;
  int length = 1;               // cells
  double topSpeed = 4.0;        // cells per second at speed step 14
  std::deque<TrainCell> cells;  // head first
  double progress = 0;          // how far the head has run through its cell, 0..1
  bool baseReversed = false;    // the decoder's direction when the train was placed
  TrainStatus status = TrainStatus::Running;
  int loggedSpeed = -1;
  std::string reason;  // of a derailment
};

class VirtualLayout {
 public:
  explicit VirtualLayout(Simulator& simulator);
  ~VirtualLayout();
  VirtualLayout(const VirtualLayout&) = delete;
  VirtualLayout& operator=(const VirtualLayout&) = delete;

  // Reads a page; on failure error holds a German message and nothing was added.
  bool LoadPage(const std::string& fileName, std::string& error);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  int ElementCount() const;

  // Places (or moves) the train of a loco address with its head at `where` ("COL,ROW",
  // "PAGE:COL,ROW" or a contact "M.C"), travelling in `direction` (0 up .. 3 left).
  // The train reaches back `length` cells, fewer where the track ends behind it.
  bool Place(int address, const std::string& where, int direction, int length, double topSpeed,
             std::string& error);
  bool Remove(int address, std::string& error);
  // Sets the train's decoder as a drive command would (for a scenario without a throttle).
  bool Drive(int address, int speed, std::string& error);

  // Takes the article positions from the solenoid outputs and moves the trains.
  void Advance();
  // Articles follow the outputs at once; the simulator calls this after each switching command.
  void FollowArticles();

  const std::map<int, Train>& Trains() const { return trains_; }
  std::string TrainsJson() const;
  // The cell name of an element: "COL,ROW", with "PAGE:" before it on a second page.
  std::string CellName(const taviro::Element& element) const;

 private:
  struct Article {
    taviro::SolenoidArticle* element = nullptr;
    // The commands each position sends: (address, command byte).
    std::vector<std::vector<std::pair<int, uint8_t>>> commands;
    bool isSignal = false;
  };

  taviro::Element* Find(const std::string& where, std::string& error) const;
  void Move(Train& train, double cells);
  bool SignalStops(const TrainCell& head, int exit) const;
  void Reverse(Train& train);
  void UpdateContacts();
  void LogTrain(const Train& train, const char* event);
  void SetStatus(Train& train, TrainStatus status, const std::string& reason);
  bool Covered(const taviro::Element* element, int except) const;

  Simulator& sim_;
  std::vector<std::unique_ptr<taviro::PageDocument>> pages_;
  std::map<const taviro::Element*, std::pair<int, std::string>> names_;
  std::vector<Article> articles_;
  std::map<int, Train> trains_;
  std::set<std::pair<int, int>> occupied_;  // (module, contact) the trains cover
  int64_t lastAdvance_ = -1;
  long followedSwitches_ = -1;
};

}  // namespace sim
