#pragma once
// The dialogs "TEXTFELD" and "SPEEDFIELD": the text, font and background of a text
// field; the contacts, stretch, scale and font of a speed-measurement field with its
// accuracy message. Both edit the proposal of their element's model.
#include <QString>

#include "elements/textfield/text_field_parameters.h"
#include "platform/gdi.h"
#include "shared/dialogs/help_dialog.h"

class QLineEdit;
class QRadioButton;

namespace taviro {
class Element;
class SpeedField;
class TextField;
}  // namespace taviro

namespace taviro::widgets {

class TextFieldDialog : public dialogs::HelpDialog {
  Q_OBJECT
 public:
  TextFieldDialog(TextField& field, const QString& helpFile, QWidget* parent = nullptr);
  void accept() override;
  // The font button: the font choice on the dialog's copies of font and colour.
  void ChooseFont();

 private:
  TextFieldParameters& proposal_;
  QLineEdit* text_ = nullptr;
  QRadioButton* windowColour_ = nullptr;
  QRadioButton* transparent_ = nullptr;
  platform::LogFont font_;
  platform::COLORREF colour_;
};

class SpeedFieldDialog : public dialogs::HelpDialog {
  Q_OBJECT
 public:
  SpeedFieldDialog(SpeedField& field, const QString& helpFile, QWidget* parent = nullptr);
  void accept() override;
  void ChooseFont();
  // Button 180: the accuracy message for the values the dialog holds now.
  void ShowAccuracy();
  // A scale button chosen: its factor into field 170, which only "anderer" edits.
  void ChooseScale(int id);

 private:
  SpeedField& field_;
  SpeedFieldParameters& proposal_;
  dialogs::NumberField* stretch_ = nullptr;
  dialogs::NumberField* factor_ = nullptr;
  dialogs::SpinBar* factorSpin_ = nullptr;
  platform::LogFont font_;
  platform::COLORREF colour_;
};

// Shows the dialog of resource for element beside position; 0 when it is not one of these.
int ShowTextFieldDialog(QWidget* parent, const QString& resource, Element& element, platform::Point position,
                        const QString& helpFile);

}  // namespace taviro::widgets
