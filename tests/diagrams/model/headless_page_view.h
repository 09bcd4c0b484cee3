#pragma once
// The window side of a page editor with no window: the owner of the page's elements,
// their contacts going to the feedback registry it is given, drawing into a recording
// context, and showing nothing. A test overrides what it wants to see asked.
#include <memory>

#include "diagrams/model/page_view.h"
#include "elements/feedback/feedback_registry.h"
#include "tests/support/recording_dc.h"

namespace pagefixture {

class HeadlessPageView : public taviro::FeedbackOwner, public taviro::PageView {
 public:
  std::unique_ptr<platform::DeviceContext> OpenDrawingContext() override {
    return std::make_unique<platform::RecordingDC>();
  }
  void InvalidateElement(const taviro::Element&, unsigned) override {}
  platform::Point ScrollOrigin() const override { return {}; }
  platform::Point ScreenOrigin() const override { return {}; }
  void OpenContactTrackDialog(taviro::Element&) override {}
  taviro::ElementOwner* OwnerOfElements() override { return this; }
  void InvalidateDiagramRect(const platform::Rect&) override {}
  void ExtentChanged() override {}
  void PageModified() override {}
};

}  // namespace pagefixture
