#pragma once
// The route search of a page: from the start element the user clicked to the end
// element, a depth-first search with backtracking over the linked elements. A
// route found is shown green and the answerer (the "Fahrstraße einstellen" dialog,
// or a test) says what now: set it as a train or shunting route, look for another
// way, restart from an element of the route, or cancel. A set route is locked: its
// elements stay green and refuse manual switching until released.
//
// No window in here: the search reaches its page only through the element
// operations, and the user only through the answerer and the message box service.
#include <cstdint>
#include <vector>

#include <QString>

namespace taviro {

class Element;
class ElementList;

// The longest route the stack takes.
inline constexpr int kRouteStackLimit = 16380;
// How many steps one search may take between two answers before it gives up with
// "Gleisbild zu komplex": a ladder of crossovers grows the search exponentially
// (self-crossings are not marked), and the window must never wait long for it.
inline constexpr long kDefaultRouteStepLimit = 10'000'000;

// Answers of the route dialog.
inline constexpr int kRouteCancel = 1;
inline constexpr int kRouteRestart = 2;
inline constexpr int kRouteOtherWay = 3;
inline constexpr int kRouteTrain = 401;
inline constexpr int kRouteShunting = 402;

inline const QString kRouteSearchCaption = QStringLiteral("Fahrstraße suchen");

// Why a search failed, noted as the search goes and reported in this order.
enum RouteReason : unsigned {
  kReasonOccupied = 1,
  kReasonSelfCrossing = 2,
  kReasonOtherRoute = 4,
  kReasonTooComplex = 8,
};

class RouteSearch;

// What the user makes of a route that is shown.
struct RouteAnswer {
  int result = kRouteCancel;
  // For kRouteRestart: the multi-way element of the shown route to go on from.
  Element* restart = nullptr;
};

class RouteAnswerer {
 public:
  virtual ~RouteAnswerer() = default;
  // The route is on the stack and shown green.
  virtual RouteAnswer RouteShown(const RouteSearch& search) = 0;
};

// How a search ended.
struct RouteOutcome {
  int result = 0;  // 401 or 402 when a route was set, else 0
  unsigned reasons = 0;
  bool otherWayAsked = false;
  QString failure;              // the message shown, empty when a route was set or cancelled
  std::vector<Element*> route;  // the elements of the set route, start to end
  long steps = 0;               // steps taken (for the benchmark)
};

class RouteSearch {
 public:
  explicit RouteSearch(ElementList& elements) : elements_(elements) {}

  // Runs the whole search from start to end; a failure is shown in a message box.
  RouteOutcome Run(Element* start, Element* end, RouteAnswerer& answerer);

  void SetStepLimit(long steps) { stepLimit_ = steps; }
  // The path under construction, start side first (the start itself is not on it).
  const std::vector<Element*>& Stack() const { return stack_; }
  Element* Target() const { return target_; }
  bool Running() const { return target_ != nullptr; }

  // A signal or label beside a track stands for that track.
  static Element* OntoTrack(Element* element);
  // The main direction whose neighbour lies nearest the end; 255 when there is none.
  static int StartDirection(const Element& start, const Element& end);
  // The message of a failed search, its lines in their order.
  static QString FailureText(unsigned reasons, bool otherWayAsked);
  // The elements beside a route element that take their aspect from the route
  // (signals and relays attached through the diagonal links).
  static std::vector<Element*> Attached(const Element& element);

 private:
  bool Step();
  void Backtrack(bool marking);
  void Push(Element& element, int direction);
  void Pop();
  void ShowAll(uint8_t state);
  void SetRoute(int mode);
  void Finish();

  ElementList& elements_;
  std::vector<Element*> stack_;
  Element* target_ = nullptr;
  Element* start_ = nullptr;
  Element* current_ = nullptr;
  int direction_ = 0;
  unsigned reasons_ = 0;
  long stepLimit_ = kDefaultRouteStepLimit;
  long steps_ = 0;
  long totalSteps_ = 0;
};

}  // namespace taviro
