// A page with signals of every class saved and opened again, as the signal box
// reopens its pages at start: every signal sends its stored aspect with its class's
// bytes through the switch queue, and the switch-offs fall where the queue puts them.
#include <QTemporaryDir>

#include "diagrams/model/page_document.h"
#include "diagrams/model/page_file.h"
#include "elements/solenoid/signals.h"
#include "tests/elements/solenoid/switching_fixture.h"

namespace switching {
namespace {

constexpr uint8_t kOff = comlink::protocol::kSwitchOff;

TEST_F(SwitchingTest, AReopenedPageSendsEverySignalsStoredAspect) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("signale.tvr");
  {
    taviro::PageDocument page;
    auto put = [&page](std::unique_ptr<taviro::Signal> s, uint16_t address, int8_t position) {
      s->decoderAddress = address;
      s->setPosition = s->basicPosition = position;
      page.Elements().Insert(std::move(s));
    };
    put(std::make_unique<taviro::TwoAspectSignal>(nullptr, 20, 20, 20, 0), 11, 1);
    put(std::make_unique<taviro::SlowSignal>(nullptr, 60, 20, 20, 0, 1), 13, 2);
    put(std::make_unique<taviro::BlockingSignal>(nullptr, 100, 20, 20, 1), 22, 0);
    auto three = std::make_unique<taviro::ThreeAspectSignal>(nullptr, 140, 20, 20, 0);
    three->slowAddress = 16;
    three->slowCommand = 34;
    put(std::move(three), 15, 2);
    put(std::make_unique<taviro::Relay>(nullptr, 180, 20, 20, 0), 24, 1);
    ASSERT_TRUE(page.SaveTo(file, QString()));
  }
  ASSERT_TRUE(doubles.queue.Empty());

  QByteArray version;
  std::unique_ptr<taviro::PageDocument> read = taviro::ReadPageFile(file, false, &version);
  ASSERT_TRUE(read);
  taviro::PageDocument page;
  page.TakeOver(*read, file, version);
  RunOut();
  // In the page's order (by place): the slow aspect of the three-aspect signal is
  // proceed and the slow address, once per impulse; a byte repeated while it is still
  // energised is switched off first, and the last one when the queue runs empty.
  EXPECT_EQ(
      Wire(),
      (Bytes{
          {33, 11}, {kOff}, {33, 13}, {34, 22}, {33, 15}, {34, 16}, {33, 15}, {34, 16}, {33, 24}, {kOff}}));
  for (const auto& e : page.Elements().Elements()) {
    const auto* s = dynamic_cast<const taviro::Signal*>(e.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sentPosition, s->setPosition) << s->decoderAddress;
  }
}

}  // namespace
}  // namespace switching
