#include "simulator/protocol_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

// A command in a compact form, so a whole stream is compared at once.
std::string Describe(const Command& c) {
  std::string s = KindName(c.kind);
  switch (c.kind) {
    case CommandKind::Switch:
      return s + " " + std::to_string(c.address) + (c.value == kSwitchRed ? " red" : " green");
    case CommandKind::Drive:
      return s + " " + std::to_string(c.address) +
             (c.directionChange ? " reverse" : " v" + std::to_string(c.speed)) + (c.light ? " light" : "");
    case CommandKind::Function: {
      s += " " + std::to_string(c.address) + " ";
      for (bool f : c.functions)
        s += f ? '1' : '0';
      return s;
    }
    case CommandKind::FeedbackRequest:
      return s + (c.singleModule ? " module " : " 1..") + std::to_string(c.firstModule + c.moduleCount - 1);
    case CommandKind::ResetMode:
      return s + (c.resetOn ? " on" : " off");
    case CommandKind::Broken:
      return s + " " + c.reason;
    default:
      return s;
  }
}

std::vector<std::string> DecodeInChunks(const std::vector<uint8_t>& stream, size_t chunk) {
  ProtocolDecoder decoder;
  std::vector<std::string> out;
  for (size_t i = 0; i < stream.size(); i += chunk) {
    // Each chunk is one read from the line; a pair may be cut between two reads.
    for (size_t j = i; j < std::min(stream.size(), i + chunk); ++j) {
      if (auto c = decoder.Feed(stream[j])) out.push_back(Describe(*c));
    }
  }
  if (auto c = decoder.Flush()) out.push_back(Describe(*c));
  return out;
}

struct StreamCase {
  std::vector<uint8_t> bytes;
  std::vector<std::string> commands;
};

// A recorded session of both programs: opening test, switching, polling, driving.
const StreamCase kRecorded = {
    {0x60, 0x00, 0x4F,            // test at opening: Go, then speed 0 for loco 79
     34,   12,   33,   12, 0x20,  // address 12 red, green, switch-off
     34,   0,    33,   1,         // address byte 0 is address 256
     0x83,                        // feedback for modules 1..3
     0xC5,                        // module 5 alone
     0xC0, 0x80,                  // reset mode on, off
     7,    5,    23,   5,  15,   5,
     31,   80,  // loco 5 speed 7, speed 7 with light, reverse; loco 80 reverse with light
     69,   3,    79,   80, 64,   1,  // functions f1+f3, all, none
     0x61, 0x60},                    // Stop, Go
    {"go",
     "drive 79 v0",
     "switch 12 red",
     "switch 12 green",
     "switch_off",
     "switch 256 red",
     "switch 1 green",
     "feedback 1..3",
     "feedback module 5",
     "reset_mode on",
     "reset_mode off",
     "drive 5 v7",
     "drive 5 v7 light",
     "drive 5 reverse",
     "drive 80 reverse light",
     "function 3 1010",
     "function 80 1111",
     "function 1 0000",
     "stop",
     "go"}};

TEST(ProtocolDecoder, DecodesEveryCommandKindWhateverTheReadSize) {
  for (size_t chunk : {1u, 2u, 3u, 5u, 64u}) {
    EXPECT_EQ(DecodeInChunks(kRecorded.bytes, chunk), kRecorded.commands) << "chunk " << chunk;
  }
}

TEST(ProtocolDecoder, KeepsTheCommandByteUntilItsAddressArrives) {
  ProtocolDecoder decoder;
  EXPECT_FALSE(decoder.Feed(34).has_value());
  EXPECT_TRUE(decoder.Pending());
  const auto c = decoder.Feed(200);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->kind, CommandKind::Switch);
  EXPECT_EQ(c->address, 200);
  EXPECT_EQ(c->raw, (std::vector<uint8_t>{34, 200}));
  EXPECT_FALSE(decoder.Pending());
}

TEST(ProtocolDecoder, ReportsWhatTheInterfaceCannotTakeAndStaysInStep) {
  const std::vector<std::string> got =
      DecodeInChunks({35, 0x62, 0xA0, 0xE0,
                      0xFF,    // unknown single bytes; 0xA0 = 128 + 32 and 0xE0 = 192 + 32: no such modules
                      5, 0,    // drive for loco address 0
                      64, 81,  // function for address 81
                      34, 7,   // a good command right after: the stream is still in step
                      33},     // cut off at the end
                     1);
  const std::vector<std::string> want = {
      "broken unbekanntes Befehlsbyte 35",        "broken unbekanntes Befehlsbyte 98",
      "broken unbekanntes Befehlsbyte 160",       "broken unbekanntes Befehlsbyte 224",
      "broken unbekanntes Befehlsbyte 255",       "broken Lokadresse 0 außerhalb 1..80",
      "broken Lokadresse 81 außerhalb 1..80",     "switch 7 red",
      "broken Befehl ohne Adressbyte abgebrochen"};
  EXPECT_EQ(got, want);
}

TEST(ProtocolDecoder, EveryByteValueDecodesWithoutCrashing) {
  // Any byte, followed by any byte, yields either nothing yet or a command; never a hang.
  for (int first = 0; first < 256; ++first) {
    ProtocolDecoder decoder;
    const auto a = decoder.Feed(static_cast<uint8_t>(first));
    EXPECT_EQ(a.has_value(), !NeedsAddress(static_cast<uint8_t>(first))) << first;
    if (!a) {
      ASSERT_TRUE(decoder.Feed(0x20).has_value()) << first;
    }
    EXPECT_FALSE(decoder.Pending());
  }
}

}  // namespace
}  // namespace sim
