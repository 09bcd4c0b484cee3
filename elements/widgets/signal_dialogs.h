#pragma once
// The parameter dialogs of the signals ("SPARAM", "S3PARAM") and of the relay
// ("RPARAM"): the address fields with their spin bars, the impulses, the three-aspect
// signal's slow address and socket, "Zugbeeinflussung", the label choice with its
// text, and the picture in which a right click chooses the basic position. They edit
// the signal's proposal; the signal takes it over when the dialog closes with OK.
#include <QString>

#include "elements/property_dialog.h"
#include "elements/solenoid/signal_parameters.h"
#include "shared/dialogs/help_dialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace taviro {
class Signal;
}

namespace taviro::widgets {

class TurnoutPicture;

class SignalDialog : public dialogs::HelpDialog {
  Q_OBJECT

 public:
  SignalDialog(Signal& element, int maxMagAdr, const QString& helpFile, QWidget* parent = nullptr);
  const SignalDialogSpec& Spec() const { return spec_; }
  TurnoutPicture* Picture() const { return picture_; }

 public slots:
  void accept() override;

 private:
  SignalParameters& proposal_;
  SignalDialogSpec spec_;
  QRadioButton* socketRed_ = nullptr;
  QRadioButton* socketGreen_ = nullptr;
  QCheckBox* trainControl_ = nullptr;
  QRadioButton* labelNone_ = nullptr;
  QRadioButton* labelAddress_ = nullptr;
  QRadioButton* labelOther_ = nullptr;
  QLineEdit* labelText_ = nullptr;
  TurnoutPicture* picture_ = nullptr;
};

// Shows a signal dialog modally beside the element (kept on the screen); the answer
// is IDOK or IDCANCEL, or 0 when the resource is not the element's.
int ShowSignalDialog(QWidget* parent, const QString& resource, Element& element, platform::Point position,
                     int maxMagAdr, const QString& helpFile);

}  // namespace taviro::widgets
