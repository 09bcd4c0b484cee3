// Pacing of the send queue: one step per tick, the acceleration delays, the order
// of entries, and a queue that stays valid whatever happens during a step.
#include <algorithm>

#include <gtest/gtest.h>

#include "locos/model/send_queue.h"
#include "locos/model/vehicle.h"
#include "locos/model/vehicle_list.h"
#include "platform/clock.h"
#include "recording_output.h"

namespace morant {
namespace {

using test::RecordingOutput;

class SendQueueTest : public ::testing::Test {
 protected:
  // Serves the queue every 10 ms for ms milliseconds of the manual clock.
  void Run(uint32_t ms) {
    // Run(50), for example, serves five times, at 10, 20, 30, 40 and 50 ms after the current time.
    for (uint32_t t = 0; t < ms; t += 10) {
      clock.Advance(10);
      queue.Serve(out, clock.TickCount());
    }
  }

  // The clock is declared before the scope that installs it, so it outlives its use as the
  // program's clock.
  platform::ManualClock clock{100000};
  platform::ScopedClock scoped{clock};
  // Vehicles that are locals of a test are destroyed before this queue, so they can still leave
  // it.
  SendQueue queue;
  RecordingOutput out;
};

TEST_F(SendQueueTest, ReversingAStandingLocoSendsDirectionChangeThenZero) {
  for (uint8_t aux : {uint8_t{0}, uint8_t{16}}) {
    FunctionLoco loco;
    loco.address = 7;
    loco.auxBit = aux;
    out.sent.clear();
    Reverse(loco, nullptr, queue);
    // One entry is enough for both commands: 15 and then 0, each with the light bit added, so 31
    // and 16 when it is set.
    EXPECT_EQ(queue.Size(), 1);
    Run(50);
    EXPECT_EQ(out.sent, (std::vector<test::Sent>{{uint8_t(aux + 15), 7, 0}, {aux, 7, 0}})) << int(aux);
    EXPECT_FALSE(loco.reversePending);
  }
}

TEST_F(SendQueueTest, ReversingAMovingLocoBrakesFirstAtTheBrakingPace) {
  DeltaLoco loco;
  loco.address = 3;
  loco.acceleration = 4;
  loco.currentSpeed = loco.targetSpeed = 10;
  Reverse(loco, nullptr, queue);
  EXPECT_EQ(loco.targetSpeed, 0);
  // Ten braking steps from 10 to 0 and one entry for the direction change. That last entry sends
  // two values, which is why twelve go out.
  EXPECT_EQ(queue.Size(), 11);
  Run(10000);
  EXPECT_EQ(out.Values(), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 0}));
  // Covers the gaps between the ten braking steps only; the direction change after them is left
  // out.
  for (size_t i = 1; i < 10; ++i)
    EXPECT_GT(out.sent[i].tick - out.sent[i - 1].tick, 400u) << i;
  EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(SendQueueTest, AcceleratingRampsOneStepPerDelay) {
  DeltaLoco loco;
  loco.acceleration = 10;
  loco.targetSpeed = 14;
  // The caller queues one entry per speed step; each served entry raises the speed by one towards
  // the target.
  for (int i = 0; i < 14; ++i)
    queue.Append(&loco);
  // Thirteen gaps of a little over 1200 ms take about 16 seconds, so 20 seconds are enough for all
  // steps.
  Run(20000);
  ASSERT_EQ(out.sent.size(), 14u);
  for (size_t i = 0; i < 14; ++i)
    EXPECT_EQ(out.sent[i].value, i + 1);
  for (size_t i = 1; i < 14; ++i)
    EXPECT_GT(out.sent[i].tick - out.sent[i - 1].tick, 1200u);
}

TEST_F(SendQueueTest, DueIsASignedDifferenceOfTheWrappingTickCount) {
  DeltaLoco loco;
  loco.acceleration = 1;
  // At tick 0 this is 2000 ms ago.
  loco.lastSendTime = -2000;
  EXPECT_TRUE(loco.IsDue(0));  // a fresh loco is due at once
  // As a signed number this is -256, so 256 ms before the wrap; with the 16 ms after it, 0x10
  // gives the 272.
  loco.lastSendTime = static_cast<int32_t>(0xFFFFFF00u);
  EXPECT_TRUE(loco.IsDue(0x10));          // 272 ms later, across the wrap
  EXPECT_FALSE(loco.IsDue(0xFFFFFF50u));  // 80 ms later
  loco.targetSpeed = 1;                   // accelerating: 120 ms
  EXPECT_FALSE(loco.IsDue(0xFFFFFF00u + 110));
  EXPECT_TRUE(loco.IsDue(0xFFFFFF00u + 121));
}

TEST_F(SendQueueTest, ASlowLocoDoesNotBlockOthersAndOneStepGoesPerTick) {
  DeltaLoco slow;
  slow.address = 1;
  slow.acceleration = 10;
  slow.targetSpeed = 2;
  FunctionCar car;
  car.address = 2;
  queue.Append(&slow);
  // The second entry needs more than 1200 ms after the first, so it is still waiting when the next
  // tick comes 10 ms later.
  queue.Append(&slow);
  queue.Append(&car);
  clock.Advance(10);
  EXPECT_TRUE(queue.Serve(out, clock.TickCount()));  // the slow loco's first step is due at once
  EXPECT_EQ(out.sent.size(), 1u);
  clock.Advance(10);
  EXPECT_TRUE(queue.Serve(out, clock.TickCount()));  // not due: the car goes past it
  ASSERT_EQ(out.sent.size(), 2u);
  EXPECT_EQ(out.sent[1].address, 2);
  // The waiting entry keeps its place in the queue and is not dropped when the car goes past it.
  EXPECT_EQ(queue.Size(), 1);
  EXPECT_EQ(queue.At(0), &slow);
}

TEST_F(SendQueueTest, NotServedWhileBusyOrStopped) {
  FunctionCar car;
  queue.Append(&car);
  out.busy = true;
  // The return value says that nothing was sent, and the entry has to remain for later.
  EXPECT_FALSE(queue.Serve(out, 1));
  out.busy = false;
  out.stopActive = true;
  EXPECT_FALSE(queue.Serve(out, 1));
  EXPECT_TRUE(out.sent.empty());
  EXPECT_EQ(queue.Size(), 1);
}

TEST_F(SendQueueTest, StopButtonOfAHardwareDelayLocoStopsItAtOnce) {
  FunctionLoco loco;
  loco.address = 9;
  loco.auxBit = 16;
  loco.hardwareDelay = true;
  loco.currentSpeed = loco.targetSpeed = 8;
  FunctionCar other;
  queue.Append(&loco);
  queue.Append(&other);
  queue.Append(&loco);
  loco.StopNow(queue);
  // Both old entries of the loco are removed and one new entry goes to the head, in front of the
  // other vehicle: 3 - 2 + 1 = 2.
  EXPECT_EQ(queue.Size(), 2);
  EXPECT_EQ(queue.At(0), &loco);
  const uint64_t waitedBefore = clock.Waited();
  clock.Advance(10);
  queue.Serve(out, clock.TickCount());
  // All five values come from a single Serve: the stop with the light bit (0 + 16), then, after
  // the 500 ms wait, 15, 0, 15 and again 16.
  EXPECT_EQ(out.Values(), (std::vector<uint8_t>{16, 15, 0, 15, 16}));
  // The wait runs on the manual clock, so it shows up in Waited and in the ticks.
  EXPECT_EQ(clock.Waited() - waitedBefore, 500u);
  EXPECT_EQ(out.sent[1].tick - out.sent[0].tick, 500u);
  EXPECT_FALSE(loco.stopPending);
  EXPECT_EQ(loco.currentSpeed, 0);
}

TEST_F(SendQueueTest, StopButtonWithoutHardwareDelaySendsOnlyTheStop) {
  FunctionLoco loco;
  loco.currentSpeed = loco.targetSpeed = 5;
  loco.StopNow(queue);
  Run(50);
  EXPECT_EQ(out.Values(), std::vector<uint8_t>{0});
  // The stop is served: switching the delay on later must not replay it.
  EXPECT_FALSE(loco.stopPending);
}

TEST_F(SendQueueTest, LightToggleGoesToTheHeadOfTheQueue) {
  FunctionCar car;
  FunctionLoco loco;
  queue.Append(&car);
  queue.Append(&car);
  loco.ToggleAuxFunction(queue);
  EXPECT_EQ(loco.auxBit, 16);
  // The loco goes in front of both car entries, so the light does not wait for them.
  EXPECT_EQ(queue.At(0), &loco);
  clock.Advance(10);
  queue.Serve(out, clock.TickCount());
  EXPECT_EQ(out.Values(), std::vector<uint8_t>{16});
  loco.ToggleAuxFunction(queue);
  EXPECT_EQ(loco.auxBit, 0);
}

TEST_F(SendQueueTest, FunctionCommandsCarryTheFourStates) {
  FunctionCar car;
  car.address = 40;
  ToggleFunction(car, 1, queue);
  ToggleFunction(car, 3, queue);
  EXPECT_EQ(queue.Size(), 2);
  // There is no function 5, and a DeltaLoco has none at all; both calls return false.
  EXPECT_FALSE(ToggleFunction(car, 5, queue));
  DeltaLoco delta;
  EXPECT_FALSE(ToggleFunction(delta, 1, queue));
  Run(20);
  // Functions 1 and 3 add 1 and 4 to 64. The value is formed when the entry is sent, not when it
  // is queued, so the first command already carries both and 69 goes out twice.
  EXPECT_EQ(out.Values(), (std::vector<uint8_t>{69, 69}));

  // A multi-function loco sends its functions and then its speed in each step.
  MultiFunctionLoco big;
  big.auxBit = 16;
  big.targetSpeed = 1;
  ToggleFunction(big, 4, queue);
  out.sent.clear();
  Run(20);
  // Function 4 adds 8 to 64, giving 72; the speed command is the light bit 16 plus speed 1.
  EXPECT_EQ(out.Values(), (std::vector<uint8_t>{72, 17}));
}

TEST_F(SendQueueTest, EmptyingTheQueueDuringAStepLeavesItValid) {
  FunctionCar a;
  FunctionCar b;
  queue.Append(&a);
  queue.Append(&b);
  // Changes the queue from inside Serve, while the entry of a is being sent. The entry added here
  // is for the same vehicle, so Serve must not mistake it for the one it has just served.
  out.onSend = [this, &a] {
    queue.Clear();
    queue.Append(&a);
  };
  clock.Advance(10);
  EXPECT_TRUE(queue.Serve(out, clock.TickCount()));
  // The served entry is gone; the one added meanwhile stays.
  ASSERT_EQ(queue.Size(), 1);
  EXPECT_EQ(queue.At(0), &a);
}

TEST_F(SendQueueTest, ADestroyedVehicleLeavesTheQueue) {
  FunctionCar keep;
  {
    auto gone = std::make_unique<DeltaLoco>();
    queue.Append(gone.get());
    queue.Append(&keep);
    // The vehicle now stands in the queue twice, before and after keep, and its destructor has to
    // remove both entries.
    queue.InsertAtHead(gone.get());
  }
  ASSERT_EQ(queue.Size(), 1);
  EXPECT_EQ(queue.At(0), &keep);
}

TEST_F(SendQueueTest, EmergencyStopAndContinue) {
  VehicleList list;
  auto loco = std::make_unique<DeltaLoco>();
  loco->currentSpeed = 5;
  loco->targetSpeed = 8;
  DeltaLoco* l = loco.get();
  list.Append(std::move(loco));
  auto car = std::make_unique<FunctionCar>();
  FunctionCar* c = car.get();
  list.Append(std::move(car));
  queue.Append(c);
  queue.Append(c);

  EmergencyStopAll(list, queue, out);
  EXPECT_EQ(out.events, std::vector<const char*>{"stop"});
  EXPECT_EQ(l->currentSpeed, 0);
  // The target is kept through the stop, since ContinueAll needs it to bring the loco back to 8.
  EXPECT_EQ(l->targetSpeed, 8);
  EXPECT_EQ(queue.Size(), 1);  // the loco's step, the car's entries are gone
  Run(100);
  EXPECT_TRUE(out.sent.empty());

  int queuedAtGo = -1;
  // Called from within SendGo, so it counts what was queued before the layout got its go.
  out.onGo = [&] { queuedAtGo = queue.Size(); };
  ContinueAll(list, queue, out);
  // One entry left from the stop, eight for the way up to speed 8 and one for the car.
  EXPECT_EQ(queuedAtGo, 1 + 8 + 1);
  Run(10000);
  EXPECT_EQ(l->currentSpeed, 8);
  const std::vector<uint8_t> values = out.Values();
  // The car has no function on, so its single entry sends the plain 64.
  EXPECT_EQ(std::count(values.begin(), values.end(), 64), 1);
}

TEST_F(SendQueueTest, ResumeOfADoubleHeadingQueuesPairs) {
  DeltaLoco a;
  DeltaLoco b;
  a.partner = &b;
  b.partner = &a;
  a.targetSpeed = 5;
  a.Resume(queue);
  // Three entries for each loco, alternating so that both keep pace.
  ASSERT_EQ(queue.Size(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(queue.At(i), i % 2 == 0 ? &a : &b) << i;
}

TEST_F(SendQueueTest, ReversingADoubleHeadingAlternatesAndEndsWithBothDirectionChanges) {
  DeltaLoco a;
  DeltaLoco b;
  a.address = 1;
  b.address = 2;
  a.targetSpeed = a.currentSpeed = 2;
  b.targetSpeed = b.currentSpeed = 2;
  Reverse(a, &b, queue);
  // Each loco gets two braking steps from 2 to 0 and one entry for its direction change, so 2 x 3
  // entries.
  ASSERT_EQ(queue.Size(), 6);
  EXPECT_EQ(b.targetSpeed, 0);
  EXPECT_TRUE(b.reversePending);
  Run(3000);
  std::vector<uint8_t> toB;
  for (const auto& s : out.sent) {
    if (s.address == 2) toB.push_back(s.value);
  }
  EXPECT_EQ(toB, (std::vector<uint8_t>{1, 0, 15, 0}));
}

TEST(ShutDownTest, ZeroGoesToTheLowestFreeAddress) {
  // Declared before the lists, so it is destroyed after the vehicles, which take themselves out of
  // it.
  SendQueue queue;
  RecordingOutput out;
  VehicleList list;
  // With 1, 2 and 4 in use the lowest free address is 3; the entries 0 and 200 do not change that.
  for (int a : {1, 2, 4, 0, 200}) {
    auto v = std::make_unique<DeltaLoco>();
    v->address = static_cast<uint8_t>(a);
    list.Append(std::move(v));
  }
  queue.Append(list.At(0));
  ShutDown(list, queue, out);
  // The waiting step is dropped without being sent: the only command that goes out is the zero to
  // address 3.
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(out.sent, (std::vector<test::Sent>{{0, 3, 0}}));

  VehicleList full;
  // Fills the addresses 1 to 80, in falling order; with none of them free, no command is sent.
  for (int a = 80; a >= 1; --a) {
    auto v = std::make_unique<FunctionCar>();
    v->address = static_cast<uint8_t>(a);
    full.Append(std::move(v));
  }
  out.sent.clear();
  ShutDown(full, queue, out);
  EXPECT_TRUE(out.sent.empty());
}

}  // namespace
}  // namespace morant
