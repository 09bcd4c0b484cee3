#pragma once
// The turnouts' parameter dialogs "WPARAM", "3WPARAM", "DKWPARAM" and "DKW2PARAM":
// the address fields with their spin bars, the impulses, the hand of a two-way
// turnout, the label box, and a picture of the turnout in which a right click
// chooses the basic position. They edit the turnout's proposal; the turnout takes
// it over when the dialog closes with OK.
#include <memory>

#include <QWidget>

#include "elements/property_dialog.h"
#include "elements/solenoid/turnout_parameters.h"
#include "shared/dialogs/help_dialog.h"

class QCheckBox;
class QRadioButton;

namespace taviro {
class SolenoidArticle;
}

namespace taviro::widgets {

// Control 130: a copy of the turnout on white, its grid halved until it fits, centred.
class TurnoutPicture : public QWidget {
  Q_OBJECT

 public:
  TurnoutPicture(const SolenoidArticle& element, QWidget* parent = nullptr);
  ~TurnoutPicture() override;
  QSize sizeHint() const override { return {120, 80}; }
  // The basic position shown (drive b's in the high byte for the two-drive slip).
  uint16_t Position() const;
  // The copy as drawn now (its grid and place in the control, in control pixels).
  const SolenoidArticle& Copy() const { return *copy_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void resizeEvent(QResizeEvent* event) override;
  void Fit();
  std::unique_ptr<SolenoidArticle> copy_;
  int16_t originalScale_ = 20;
  bool pressed_ = false;
};

class TurnoutDialog : public dialogs::HelpDialog {
  Q_OBJECT

 public:
  // maxMagAdr: the program setting that limits the decoder address.
  TurnoutDialog(SolenoidArticle& element, int maxMagAdr, const QString& helpFile, QWidget* parent = nullptr);
  const TurnoutDialogSpec& Spec() const { return spec_; }
  TurnoutPicture* Picture() const { return picture_; }

 public slots:
  void accept() override;

 private:
  SolenoidArticle& element_;
  TurnoutParameters& proposal_;
  TurnoutDialogSpec spec_;
  QRadioButton* leftHand_ = nullptr;
  QRadioButton* rightHand_ = nullptr;
  QCheckBox* label_ = nullptr;
  TurnoutPicture* picture_ = nullptr;
};

// Shows a turnout dialog modally beside the element (kept on the screen); the
// answer is IDOK or IDCANCEL, or 0 when the resource is not a turnout's.
int ShowTurnoutDialog(QWidget* parent, const QString& resource, Element& element, platform::Point position,
                      int maxMagAdr, const QString& helpFile);

// The page's service for the turnout dialogs.
class TurnoutDialogs : public PropertyDialogService {
 public:
  TurnoutDialogs(QWidget* parent, int maxMagAdr, QString helpFile)
      : parent_(parent), maxMagAdr_(maxMagAdr), helpFile_(std::move(helpFile)) {}
  int ShowPropertyDialog(const QString& resource, Element& element, platform::Point position) override;

 private:
  QWidget* parent_;
  int maxMagAdr_;
  QString helpFile_;
};

}  // namespace taviro::widgets
