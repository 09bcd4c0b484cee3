// The clipboard body "TAV_Baustein" as another program may have put it there: the
// paste makes its elements or none; what it made is copied again and pastes to the
// same elements.
#include <cstddef>
#include <cstdint>

#include "diagrams/model/page_file.h"
#include "elements/clipboard_records.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  return 0;
}

namespace {

std::vector<const taviro::Element*> Pointers(const std::vector<std::unique_ptr<taviro::Element>>& elements) {
  std::vector<const taviro::Element*> pointers;
  for (const auto& e : elements)
    pointers.push_back(e.get());
  return pointers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto pasted = taviro::ReadClipboardElements(body, taviro::PageTypes(), nullptr);
  if (pasted.empty()) return 0;
  const QByteArray copied = taviro::WriteClipboardElements(Pointers(pasted));
  const auto again = taviro::ReadClipboardElements(copied, taviro::PageTypes(), nullptr);
  fuzzing::Require(again.size() == pasted.size(), "copied elements paste again");
  fuzzing::Require(taviro::WriteClipboardElements(Pointers(again)) == copied,
                   "a paste copies the same bytes");
  return 0;
}
