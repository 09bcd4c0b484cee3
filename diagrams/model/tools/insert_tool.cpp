/*
 * Places a copy of a sample through the page editor. The program-wide choice is a plain pointer
 * that owns nothing, so whoever sets it must clear it before the sample dies.
 */
#include "diagrams/model/tools/insert_tool.h"

#include "diagrams/model/page_editor.h"
#include "elements/element.h"

namespace taviro {
namespace {
const Element* chosenSample = nullptr;
}  // namespace

const Element* ChosenSample() {
  return chosenSample;
}

void SetChosenSample(const Element* sample) {
  chosenSample = sample;
}

bool InsertTool::LeftDown(platform::Point point, unsigned) {
  const Element* sample = Sample();
  if (sample == nullptr) return false;
  editor_.InsertAt(*sample, point);
  return true;
}

void InsertTool::SetSample(std::unique_ptr<Element> sample) {
  sample_ = std::move(sample);
}

}  // namespace taviro
