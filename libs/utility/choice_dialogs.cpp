// The choice dialogs of the library: font, colour, basic colour and line style.
#include <QColorDialog>
#include <QWidget>

#include "libs/utility/basic_colour_dialog.h"
#include "libs/utility/basic_colours.h"
#include "libs/utility/font_dialog.h"
#include "libs/utility/haldo.h"
#include "libs/utility/line_style_dialog.h"

namespace {

// The basic-colour and line-style dialogs keep library-wide state: one at a time.
bool g_choiceOpen = false;

// Claims g_choiceOpen for its lifetime. Since exec() runs an event loop, a second call can arrive
// while a dialog is open. Only the guard that found the flag clear resets it, so a refused call
// leaves the first claim standing; a copy would release it twice.
class ChoiceGuard {
 public:
  ChoiceGuard() : taken_(!g_choiceOpen) { g_choiceOpen = true; }
  ~ChoiceGuard() {
    if (taken_) g_choiceOpen = false;
  }
  ChoiceGuard(const ChoiceGuard&) = delete;
  ChoiceGuard& operator=(const ChoiceGuard&) = delete;
  bool Taken() const { return taken_; }

 private:
  bool taken_;
};

// The pointer must have been made from a QWidget*, as the cast checks nothing; null stays null and
// means no parent.
QWidget* Owner(void* owner) {
  return static_cast<QWidget*>(owner);
}

bool Silent() {
  return qEnvironmentVariable("TAVIRO_SILENT") == QLatin1String("1");
}

QString Text(const char* text) {
  return text ? QString::fromUtf8(text) : QString();
}

}  // namespace

extern "C" {

// Font and colour are written only after OK; on cancel or a null pointer both stay as they were.
bool SCHRIFTART_WAEHLEN(void* owner, platform::LogFont* font, platform::COLORREF* colour) {
  if (font == nullptr || colour == nullptr) return false;
  platform::LogFont start = *font;
  // The dialog reads a negative height as the character height.
  start.height = static_cast<int16_t>(-start.height);
  haldo::FontDialog dialog(Owner(owner), start, *colour);
  if (dialog.exec() != QDialog::Accepted) return false;
  platform::LogFont chosen = dialog.Font();
  // Turns the sign back for the caller: height 12 goes in as -12, and a -12 from the dialog comes
  // out as 12.
  chosen.height = static_cast<int16_t>(-chosen.height);
  chosen.outPrecision = 0;
  chosen.clipPrecision = 0;
  chosen.quality = 0;
  *font = chosen;
  *colour = dialog.Colour();
  return true;
}

// Cancel answers the colour passed in, so a caller cannot tell it from choosing the same colour
// again.
platform::COLORREF FARBE_WAEHLEN(void* owner, platform::COLORREF colour) {
  static bool greysSet = false;
  if (!greysSet) {
    // The custom colours start as greys and then keep the user's changes for the run.
    for (int i = 0; i < 16; ++i) {
      const platform::COLORREF grey = haldo::kCustomGreys[i];
      QColorDialog::setCustomColor(
          i, QColor(platform::GetRValue(grey), platform::GetGValue(grey), platform::GetBValue(grey)));
    }
    greysSet = true;
  }
  QColorDialog dialog(
      QColor(platform::GetRValue(colour), platform::GetGValue(colour), platform::GetBValue(colour)),
      Owner(owner));
  dialog.setObjectName(QStringLiteral("FARBE"));
  dialog.setWindowTitle(QStringLiteral("Farbe"));
  if (Silent()) dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return colour;
  const QColor chosen = dialog.selectedColor();
  if (!chosen.isValid()) return colour;
  return platform::RGB(static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                       static_cast<uint8_t>(chosen.blue()));
}

// After OK the answer is one of the 16 basic colours. On cancel, or while another guarded dialog
// is open, the given colour comes back unchanged, even if it is not a basic one.
platform::COLORREF GRUNDFARBE_WAEHLEN(void* owner, platform::COLORREF colour, const char* helpFile,
                                      uint32_t helpContext) {
  // Declared before the dialog and so destroyed after it, which keeps the claim until the dialog
  // is gone.
  ChoiceGuard guard;
  if (!guard.Taken()) return colour;
  haldo::BasicColourDialog dialog(Owner(owner), colour, Text(helpFile), helpContext);
  if (dialog.exec() != QDialog::Accepted) return colour;
  return dialog.SelectedColour();
}

// Answers 1 after OK, with style and width written. A null pointer, another open choice or cancel
// gives 2 and leaves both untouched.
int LINIENART_WAEHLEN(void* owner, int16_t* style, int16_t* width, int16_t maxWidth, const char* helpFile,
                      uint32_t helpContext) {
  if (style == nullptr || width == nullptr) return 2;
  ChoiceGuard guard;
  if (!guard.Taken()) return 2;
  haldo::LineStyleDialog dialog(Owner(owner), *style, *width, maxWidth, Text(helpFile), helpContext);
  if (dialog.exec() != QDialog::Accepted) return 2;
  *style = static_cast<int16_t>(dialog.Style());
  *width = static_cast<int16_t>(dialog.Width());
  return 1;
}

}  // extern "C"
