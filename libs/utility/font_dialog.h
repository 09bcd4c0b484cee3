#pragma once
// The font dialog of SCHRIFTART_WAEHLEN: face, style, size in pixels and the
// effects (strike-out, underline, colour) of a logical font.
#include <QDialog>

#include "platform/gdi.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QSpinBox;

namespace haldo {

class FontDialog : public QDialog {
  Q_OBJECT

 public:
  // font.height is taken as the dialog's height: negative = character height.
  FontDialog(QWidget* parent, const platform::LogFont& font, platform::COLORREF colour);
  platform::LogFont Font() const;
  platform::COLORREF Colour() const;

 private:
  void UpdateSample();

  platform::LogFont start_;
  platform::COLORREF startColour_;
  QFontComboBox* face_ = nullptr;
  QComboBox* style_ = nullptr;
  QSpinBox* size_ = nullptr;
  QCheckBox* strikeOut_ = nullptr;
  QCheckBox* underline_ = nullptr;
  QComboBox* colour_ = nullptr;
  QLabel* sample_ = nullptr;
  bool faceChanged_ = false;  // an installed stand-in for the face is no choice of the user
};

}  // namespace haldo
