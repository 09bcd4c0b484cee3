#pragma once
// What an element needs from the window that holds it. The page's drawing window
// implements this; tests use a small fake. An element may have no owner at all
// (a sample that was just read from a stream): every use checks for that.
#include <cstdint>
#include <memory>

#include "platform/gdi.h"

namespace taviro {

class Element;

// Bits of the invalidate request (the page window's message 1074).
inline constexpr unsigned kInvalidateErase = 1;      // erase the background
inline constexpr unsigned kInvalidateUpdateNow = 2;  // paint at once
inline constexpr unsigned kInvalidateBounds = 4;     // the label is included (GetBounds)

class ElementOwner {
 public:
  virtual ~ElementOwner() = default;

  // A device context on the owner's window with the scroll origin already applied,
  // so diagram pixels can be drawn directly; null when the window cannot draw now.
  virtual std::unique_ptr<platform::DeviceContext> OpenDrawingContext() = 0;
  // Updates the window, then invalidates the element's rectangle (the bits above).
  virtual void InvalidateElement(const Element& element, unsigned flags) = 0;
  // Scroll origin in diagram pixels; (0, 0) for windows without a scroller.
  virtual platform::Point ScrollOrigin() const = 0;
  // Screen position of the window's top-left client pixel (placing property dialogs).
  virtual platform::Point ScreenOrigin() const = 0;

  // The feedback registry of the running program.
  virtual void RegisterContact(Element& element, uint8_t decoder, uint8_t contact) = 0;
  virtual void UnregisterContact(Element& element, uint8_t decoder, uint8_t contact) = 0;
  // Inverts the remembered state of a contact so that the next poll reports it again.
  virtual void InvertRememberedContact(uint8_t decoder, uint8_t contact) = 0;
  // Presets the remembered state of a contact (a switching track's stored state).
  virtual void SetRememberedContact(uint8_t decoder, uint8_t contact, bool occupied) {
    (void)decoder;
    (void)contact;
    (void)occupied;
  }

  // The program setting "SearchBlockEnd": how many steps a block walk may take.
  virtual int SearchBlockEnd() const { return 50; }
  // Gives a text field the page's label font and colour (the window's message 1075).
  virtual void ApplyTextFont(Element& element) { (void)element; }
  // Asks the main window to open the contact-track dialog for a track.
  virtual void OpenContactTrackDialog(Element& element) = 0;
  // Elements of this window changed what its page stores outside the page's own
  // editing (the contact-track assignment): the page counts it as one edit.
  virtual void ElementsEdited() {}
};

}  // namespace taviro
