// A DOS diagram (.tav): read it; when it is refused, the refusal must be one of the
// reader's messages and no page is made. Otherwise every DOS page is built as the
// import builds it (elements placed and linked, a turntable's own tracks removed),
// written as a page file, and read back: that must be a page with the same elements
// that writes the same bytes again. No window and no disk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "diagrams/model/dos_import.h"
#include "diagrams/model/hidden_page.h"
#include "diagrams/model/page_document.h"
#include "diagrams/model/page_editor.h"
#include "diagrams/model/page_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::InstallQuietWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString name = QStringLiteral("a.tav");
  const taviro::DosDiagram diagram = taviro::ReadDosDiagram(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), name);
  if (!diagram.error.isEmpty()) {
    fuzzing::Require(
        diagram.error == taviro::DosNotTavMessage(name) || diagram.error == taviro::DosDamagedMessage(name),
        "a refused file gets one of the reader's messages");
    fuzzing::Require(diagram.elements.empty(), "a refused file keeps no elements");
    return 0;
  }
  fuzzing::Require(diagram.lastPage >= 0 && diagram.lastPage <= taviro::kDosLastPage, "pages 0 to 7 only");

  std::vector<std::unique_ptr<taviro::HiddenPage>> pages;
  const int made = taviro::BuildDosPages(diagram, name, [&pages](int, const QString& title) {
    pages.push_back(std::make_unique<taviro::HiddenPage>());
    pages.back()->page.title = title;
    return &pages.back()->editor;
  });
  fuzzing::Require(static_cast<int>(pages.size()) == diagram.lastPage + 1, "one page per DOS page");
  int held = 0;
  for (const auto& hidden : pages) {
    fuzzing::Require(hidden->page.modified, "an imported page is unsaved");
    held += hidden->page.Elements().Count();
    (void)hidden->page.Extent();
    const QByteArray written = taviro::PageData(hidden->page);
    std::unique_ptr<taviro::PageDocument> again =
        taviro::ReadPageData(written, QStringLiteral("a.tvr"), true, nullptr);
    fuzzing::Require(again != nullptr, "an imported page written reads back");
    fuzzing::Require(again->Elements().Count() == hidden->page.Elements().Count(),
                     "every element reads back");
    fuzzing::Require(taviro::PageData(*again) == written, "a page read back writes the same bytes");
  }
  fuzzing::Require(held == made, "the pages hold what was made");
  return 0;
}
