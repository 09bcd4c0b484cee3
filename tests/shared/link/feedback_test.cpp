// The feedback request and its answer, probing and flushing the input.
#include "link_fixture.h"

namespace linktest {
namespace {

// Asks a scripted serial port for feedback words and checks the bytes sent, the words unpacked and
// the state left behind. A request is one byte, 0x80 plus the module count, and the answer is two
// bytes per module. Failed answers return false without a message box, while a failed send asks
// the user. After success or failure the link must be free again, with no open transaction and no
// pending port error, so that the next poll can start.
TEST_F(LinkTest, FeedbackAnswerIsUnpackedHighByteFirstModuleOneFirst) {
  Open();
  fake.SetAutoAnswer({0x80, 0x01, 0x00, 0x00, 0x00, 0x02});
  uint16_t words[3] = {};
  ASSERT_TRUE(link.RequestFeedback(3, words));
  EXPECT_EQ(Sent(), (std::vector<uint8_t>{0x83}));
  EXPECT_EQ(words[0], 0x8001);
  EXPECT_EQ(words[1], 0x0000);
  EXPECT_EQ(words[2], 0x0002);
  EXPECT_EQ(fake.PendingInput(), 0u);
  EXPECT_FALSE(link.Busy());
  EXPECT_EQ(fake.TransactionDepth(), 0);
  EXPECT_TRUE(env.ui.Boxes().empty());
}

TEST_F(LinkTest, FullChainOf31ModulesReads62Bytes) {
  Open();
  std::vector<uint8_t> answer;
  for (int i = 0; i < 62; ++i)
    answer.push_back(static_cast<uint8_t>(i));
  fake.SetAutoAnswer(answer);
  uint16_t words[31] = {};
  ASSERT_TRUE(link.RequestFeedback(31, words));
  EXPECT_EQ(Sent(), (std::vector<uint8_t>{0x80 + 31}));
  // Module 31 takes the last two of the 62 bytes, at index 60 and 61; since each byte equals its
  // index, the word is 60 * 256 + 61 = 15421.
  EXPECT_EQ(words[30], (60 << 8) | 61);
}

TEST_F(LinkTest, FeedbackRequestOutsideTheChainIsNotSent) {
  Open();
  uint16_t words[40];
  // 0 and 32 lie just outside the valid range of 1 to 31, and both must be refused before a byte
  // is written.
  EXPECT_FALSE(link.RequestFeedback(0, words));
  EXPECT_FALSE(link.RequestFeedback(32, words));
  EXPECT_TRUE(fake.Writes().empty());
}

TEST_F(LinkTest, ShortAnswerFailsSilentlyAfterHalfASecondAndClearsErrors) {
  Open();
  // Two modules need four bytes, so three can't complete the answer.
  fake.QueueInput({0x12, 0x34, 0x56});
  fake.SetErrorBits(platform::CE_OVERRUN);
  uint16_t words[2] = {0xAAAA, 0xBBBB};
  const uint32_t start = env.clock.TickCount();
  EXPECT_FALSE(link.RequestFeedback(2, words));
  const uint32_t elapsed = env.clock.TickCount() - start;
  // The wait is measured on the test clock: it must pass 500 ms, with less than 100 ms on top.
  EXPECT_GT(elapsed, 500u);
  EXPECT_LT(elapsed, 600u);
  // The caller's words keep their old value when the poll fails.
  EXPECT_EQ(words[0], 0xAAAA);
  EXPECT_TRUE(env.ui.Boxes().empty());
  EXPECT_EQ(fake.GetCommError(link.Handle(), nullptr), 0);
  EXPECT_FALSE(link.Busy());
}

TEST_F(LinkTest, LateBytesOfAFailedAnswerDoNotShiftTheNextOne) {
  Open();
  fake.QueueInput({0x12});
  uint16_t words[1] = {};
  ASSERT_FALSE(link.RequestFeedback(1, words));
  // If this byte were taken as the start of the next answer, the word would be 0x3400 instead of
  // 0x0005.
  fake.QueueInput({0x34});  // the rest of the late answer
  fake.SetAutoAnswer({0x00, 0x05});
  ASSERT_TRUE(link.RequestFeedback(1, words));
  EXPECT_EQ(words[0], 0x0005);
}

// Noise on the line: more bytes than asked for. The poll fails quietly instead of
// taking a shifted answer, and the next one is read in step again.
TEST_F(LinkTest, AnAnswerLongerThanAskedForFailsAndTheNextIsInStep) {
  Open();
  fake.QueueInput({0x12, 0x34, 0x56, 0x78, 0x9A});
  uint16_t words[2] = {};
  EXPECT_FALSE(link.RequestFeedback(2, words));
  EXPECT_TRUE(env.ui.Boxes().empty());
  EXPECT_FALSE(link.Busy());
  fake.SetAutoAnswer({0x00, 0x05, 0x80, 0x01});
  ASSERT_TRUE(link.RequestFeedback(2, words));
  EXPECT_EQ(words[0], 0x0005);
  EXPECT_EQ(words[1], 0x8001);
}

TEST_F(LinkTest, FailedFeedbackRequestAsksWithItsOwnLabel) {
  Open();
  fake.SetSilent(true);
  // Ignore gives the request up, so it returns false, and the transaction must still be closed.
  env.ui.Answer(platform::IDIGNORE);
  uint16_t words[1];
  EXPECT_FALSE(link.RequestFeedback(1, words));
  ASSERT_GE(env.ui.Boxes().size(), 1u);
  EXPECT_EQ(
      env.ui.Boxes()[0].text,
      QStringLiteral("Fehler bei der Interface-Kommunikation\n\r(Rückmeldung-Anfordern)\n\r\n\rSendeversuch "
                     "wiederholen?"));
  EXPECT_EQ(fake.TransactionDepth(), 0);
}

TEST_F(LinkTest, FeedbackRetriedAfterASendErrorReadsTheAnswer) {
  Open();
  // The scripted write failures lead to the question; Retry then sends the request again, and its
  // answer 0x40, 0x00 becomes 0x4000.
  fake.FailNextWrites({0, 0, 0, 0});
  fake.SetAutoAnswer({0x40, 0x00});
  env.ui.Answer(platform::IDRETRY);
  uint16_t words[1] = {};
  EXPECT_TRUE(link.RequestFeedback(1, words));
  EXPECT_EQ(words[0], 0x4000);
}

TEST_F(LinkTest, ProbeTellsWhetherTheInterfaceTakesBytes) {
  Open();
  EXPECT_TRUE(link.ProbeInterface(true));
  EXPECT_EQ(Sent(), (std::vector<uint8_t>{0x60}));
  fake.SetErrorBits(platform::CE_CTSTO);
  EXPECT_FALSE(link.ProbeInterface(false));
  EXPECT_TRUE(link.ProbeInterface(false));  // the first probe cleared the error
  // A silent port with a CTS timeout must fail the probe as well, but without a message box and
  // with the error cleared.
  fake.SetSilent(true);
  fake.SetErrorBits(platform::CE_CTSTO);
  EXPECT_FALSE(link.ProbeInterface(true));
  EXPECT_EQ(fake.GetCommError(link.Handle(), nullptr), 0);
  EXPECT_TRUE(env.ui.Boxes().empty());
}

TEST_F(LinkTest, FlushInputEmptiesTheQueueAndClearsErrors) {
  Open();
  fake.QueueInput({1, 2, 3, 4, 5});
  fake.SetErrorBits(platform::CE_RXOVER);
  link.FlushInput();
  EXPECT_EQ(fake.PendingInput(), 0u);
  EXPECT_EQ(fake.GetCommError(link.Handle(), nullptr), 0);
}

}  // namespace
}  // namespace linktest
