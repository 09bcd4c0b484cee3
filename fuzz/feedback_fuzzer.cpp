// What comes back from the line after a feedback request: any bytes, short, long
// or late. The link reads them as the answer of a poll of the modules in use, the
// registry decodes them and tells the registered tracks, over several polls.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "elements/feedback/feedback_registry.h"
#include "elements/tracks/track.h"
#include "fuzz_support.h"
#include "shared/link/interface_link.h"
#include "tests/support/fake_serial.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  platform::FakeCommDriver driver;
  comlink::InterfaceLink link(driver, QStringLiteral("Gleisbildstellwerk"));
  int port = 1;
  link.OpenLink(port);
  taviro::FeedbackRegistry registry;
  registry.SetSource(&link);
  // Tracks on contacts of the modules the first byte names, the highest last.
  std::vector<std::unique_ptr<taviro::Track>> tracks;
  const int highest = 1 + data[0] % 31;
  for (int module = 1; module <= highest; module += 1 + data[1] % 7) {
    for (int contact = 1; contact <= 16; contact += 5) {
      auto track = std::make_unique<taviro::Track>(nullptr, static_cast<int16_t>(20 * contact),
                                                   static_cast<int16_t>(20 * module), 20);
      registry.Register(
          *track, taviro::MakeDecoderContact(static_cast<uint8_t>(module), static_cast<uint8_t>(contact)));
      tracks.push_back(std::move(track));
    }
  }
  // The rest arrives in pieces, one piece before each poll.
  size_t at = 2;
  for (int poll = 0; poll < 4 && at <= size; ++poll) {
    const size_t piece = at < size ? 1 + data[at] % 80 : 0;
    const size_t end = std::min(size, at + 1 + piece);
    if (at + 1 < end) driver.QueueInput(std::vector<uint8_t>(data + at + 1, data + end));
    at = end;
    uint16_t count = 0;
    if (registry.PollFeedback(count)) registry.Notify();
    fuzzing::Require(!link.Busy(), "a poll never leaves the link busy");
  }
  for (const auto& track : tracks)
    fuzzing::Require(track->State == taviro::kStateNormal || track->State == taviro::kStateOccupied,
                     "a contact track is free or occupied");
  for (const auto& track : tracks)
    registry.UnregisterAll(*track);
  return 0;
}
