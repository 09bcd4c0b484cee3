#pragma once
// A page without a window, for whatever reads, converts or builds pages with no
// screen (the command line's import, tests): nothing is drawn or repainted, and its
// elements have no owner to draw through.
#include "diagrams/model/page_document.h"
#include "diagrams/model/page_editor.h"
#include "diagrams/model/page_view.h"

namespace taviro {

class HiddenPageView : public PageView {
 public:
  ElementOwner* OwnerOfElements() override { return nullptr; }
  void InvalidateDiagramRect(const platform::Rect&) override {}
  void ExtentChanged() override {}
  void PageModified() override {}
};

// A page with its hidden view and the editor that inserts into it.
struct HiddenPage {
  PageDocument page;
  HiddenPageView view;
  PageEditor editor{page, view};
};

}  // namespace taviro
