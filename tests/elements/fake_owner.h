/*
 * Stands in for the page in element tests, without a real window. Calls from an element are logged
 * in public lists and counters, while questions are answered from public fields that a test sets
 * beforehand. Nothing is passed on, so a test that needs working contact registration takes
 * another owner. The lists hold plain pointers to elements and own none of them.
 */
#pragma once
// An owner window for elements under test: it records what the elements ask of it.
#include <tuple>
#include <vector>

#include "elements/element.h"
#include "elements/element_owner.h"
#include "tests/support/recording_dc.h"

namespace taviro::test {

class FakeOwner : public ElementOwner {
 public:
  std::unique_ptr<platform::DeviceContext> OpenDrawingContext() override {
    // Opening a context is what counts as a redraw. What is drawn goes to a new recorder that the
    // caller owns.
    ++redraws;
    return std::make_unique<platform::RecordingDC>();
  }
  void InvalidateElement(const Element& element, unsigned flags) override {
    invalidated.emplace_back(&element, flags);
  }
  platform::Point ScrollOrigin() const override { return scroll; }
  platform::Point ScreenOrigin() const override { return screen; }
  void RegisterContact(Element& element, uint8_t decoder, uint8_t contact) override {
    registered.emplace_back(&element, decoder, contact);
  }
  void UnregisterContact(Element& element, uint8_t decoder, uint8_t contact) override {
    unregistered.emplace_back(&element, decoder, contact);
  }
  void InvertRememberedContact(uint8_t decoder, uint8_t contact) override {
    inverted.emplace_back(decoder, contact);
  }
  int SearchBlockEnd() const override { return blockEnd; }
  void OpenContactTrackDialog(Element& element) override { contactDialogs.push_back(&element); }

  int redraws = 0;
  int blockEnd = 50;
  platform::Point scroll;
  platform::Point screen;
  std::vector<std::pair<const Element*, unsigned>> invalidated;
  std::vector<std::tuple<const Element*, int, int>> registered;
  std::vector<std::tuple<const Element*, int, int>> unregistered;
  std::vector<std::pair<int, int>> inverted;
  std::vector<const Element*> contactDialogs;
};

}  // namespace taviro::test
