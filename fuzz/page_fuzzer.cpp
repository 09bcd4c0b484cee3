// A .tvr page: read it, take it over into a page as opening it does, write it, and
// read back what was written: that must be a page again, and writing it once more
// must give the same bytes. No window and no disk, so a run takes microseconds.
#include <cstddef>
#include <cstdint>

#include "diagrams/model/page_file.h"
#include "elements/solenoid/switch_queue.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  return 0;
}

namespace {

std::unique_ptr<taviro::PageDocument> Open(const QByteArray& data) {
  QByteArray version;
  std::unique_ptr<taviro::PageDocument> read =
      taviro::ReadPageData(data, QStringLiteral("a.tvr"), true, &version);
  if (!read) return nullptr;
  auto page = std::make_unique<taviro::PageDocument>();
  page->TakeOverRead(*read, QStringLiteral("a.tvr"), version);
  return page;
}

// Opening a page queues its articles' positions for the interface; the program's cycle
// sends them, here they are dropped once the run's pages are gone (the turntables'
// commands name no element and would pile up from run to run).
struct DropQueuedCommands {
  ~DropQueuedCommands() { taviro::CurrentSwitchQueue().Reset(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DropQueuedCommands drop;
  std::unique_ptr<taviro::PageDocument> page =
      Open(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (!page) return 0;
  (void)page->Extent();
  const QByteArray written = taviro::PageData(*page);
  std::unique_ptr<taviro::PageDocument> again = Open(written);
  fuzzing::Require(again != nullptr, "a written page reads back");
  fuzzing::Require(again->Elements().Count() == page->Elements().Count(), "every element reads back");
  fuzzing::Require(taviro::PageData(*again) == written, "a page read back writes the same bytes");
  return 0;
}
