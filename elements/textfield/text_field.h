#pragma once
// TextField: a line of text of up to 32 characters on a track diagram, written
// horizontally, downwards or along one of the diagonals, in a font and colour of its
// own, on the window colour or transparent (record type 2660). It is not operable;
// it links to every element it lies on, so that either side clears the link again.
#include <array>
#include <cstdint>

#include <QString>

#include "elements/tracks/track_element.h"

namespace taviro {

inline constexpr uint16_t kTextFieldStreamType = 2660;
inline constexpr int kTextFieldBytes = 33;
inline constexpr int kTextFieldLength = 32;
// The points beyond the first link through the attached references.
inline constexpr int kTextFieldAttached = 15;

// The writing directions (Kind).
enum TextDirection : uint8_t {
  kTextHorizontal = 0,
  kTextDownwards = 1,
  kTextRising = 2,
  kTextFalling = 3,
};

// Background modes: the text cell filled with the window colour, or left as it is.
inline constexpr int16_t kTextOpaque = 2;
inline constexpr int16_t kTextTransparent = 1;
inline constexpr platform::COLORREF kWindowColour = platform::RGB(255, 255, 255);

class TextField : public TrackElement {
 public:
  TextField(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
            uint8_t kind = 0);
  ~TextField() override;

  // --- element operations ---
  void Draw(platform::DeviceContext& dc, bool full) override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  int16_t MoveStep() const override { return static_cast<int16_t>(Scale / 2); }
  QString DisplayName() const override { return QStringLiteral(" Beschriftung"); }
  void GetBounds(platform::Rect& rect) const override;
  void ApplyPageFont() override;
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  void Layout() override;
  void ConnectTo(Element& other, int myIndex, int otherIndex, platform::Point myPoint,
                 platform::Point otherPoint, int& pointsLeft) override;
  void Unlink(const Element* element) override;
  void DetachAll() override;
  void ClearLinks() override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  int16_t DrawOrder() const override { return 9; }
  bool HitTest(platform::Point point) const override;
  void Operate(unsigned /*keys*/) override {}
  void ContactChanged(uint16_t, bool, platform::DeviceContext*) override {}
  void RegisterContacts() override {}
  void UnregisterContacts() override {}
  void Rescale(int16_t newScale) override;
  void PlaceAt(int16_t x, int16_t y, int16_t scale) override;
  void GetOutline(Outline& points) const override;
  void SetLink(int index, Element* element, platform::Point point) override;
  void SetFont(const platform::LogFont& font, platform::COLORREF colour) override;

  uint16_t StreamType() const override { return kTextFieldStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The text up to its terminator, shown in Unicode.
  QString Text() const;
  // Takes at most 32 characters; the rest of the buffer is cleared.
  void SetText(const QString& text);
  // The text whose extent sizes the box (the speed field measures a sample).
  virtual QString MeasuredText() const { return Text(); }
  // Measures the text on dc, or on the owner's window when dc is null, and fits the
  // active rectangle to it; without either the extent stays as it was.
  void Measure(platform::DeviceContext* dc = nullptr);
  // Rescaling with the page's automatic font size: the font follows the grid.
  void RescaleWithFont(int16_t newScale, bool autoFont);
  // The element cell widened by the measured text.
  platform::Rect TextRect() const;
  Element* Attached(int point) const { return attached_[static_cast<size_t>(point - 2)]; }

  // --- fields added here, in declaration order ---
  platform::COLORREF colour = 0;
  platform::LogFont font;
  int16_t backgroundMode = kTextOpaque;
  std::array<uint8_t, kTextFieldBytes> text{};

 protected:
  // Draws the text with the label record's shift and adjustment, left and top aligned.
  void DrawText(platform::DeviceContext& dc);
  void RedrawNow(platform::DeviceContext* dc);

 private:
  std::array<Element*, kTextFieldAttached> attached_{};
};

// The text field of element, or null.
TextField* AsTextField(Element* element);

}  // namespace taviro
