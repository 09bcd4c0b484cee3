#include "diagrams/model/tools/insert_tool.h"

#include "diagrams/model/page_editor.h"
#include "elements/element.h"

namespace taviro {

bool InsertTool::LeftDown(platform::Point point, unsigned) {
  if (!sample_) return false;
  editor_.InsertAt(*sample_, point);
  return true;
}

void InsertTool::SetSample(std::unique_ptr<Element> sample) {
  sample_ = std::move(sample);
}

}  // namespace taviro
