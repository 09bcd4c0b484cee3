#pragma once
// The windows of the turntables, the transfer table and the uncoupler: their
// parameter dialogs ("EPARAM", "D7186PARAM", "S7294PARAM", "D7686PARAM"), the
// modeless control dialogs with the hold buttons ("7186") and with the digital
// turntable's picture, buttons and lamps ("D7686"), and the programming dialog
// ("D7686PROG"). They show the element models' state and pass the user's actions on.
#include <map>
#include <memory>

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "elements/property_dialog.h"
#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/turntable_base.h"
#include "elements/turntables/turntable_programming.h"
#include "shared/dialogs/help_dialog.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace taviro::widgets {

// The digital turntable drawn with every part into a control: the parameter
// dialog's (left button: track 1, right button: connections) and the control
// dialog's (left button: go to a track).
class TurntablePicture : public QWidget {
  Q_OBJECT

 public:
  enum class Use { Parameters, Control };
  TurntablePicture(const DigitalTurntable& element, Use use, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {220, 220}; }
  // The copy as drawn now.
  DigitalTurntable& Copy() { return *copy_; }
  // The parameter dialog's values, which the picture edits.
  DigitalTurntableParameters& Values() { return values_; }
  void SetValues(const DigitalTurntableParameters& values);
  // The control dialog's model the picture drives (Use::Control).
  void SetControl(DigitalTurntableControl* control) { control_ = control; }
  // The connection position (0..47) under a point of the control.
  int ConnectionAt(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();
  std::unique_ptr<DigitalTurntable> copy_;
  DigitalTurntableParameters values_;
  Use use_;
  DigitalTurntableControl* control_ = nullptr;
  bool draggingHome_ = false;
};

// A lamp of the check lamps: its colour while on, grey while off.
class CheckLamp : public QWidget {
  Q_OBJECT

 public:
  CheckLamp(QColor colour, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {16, 16}; }
  void SetOn(bool on);
  bool On() const { return on_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  bool on_ = false;
};

// Shows the parameter dialogs of this file modally; 0 when the resource is not one of them.
int ShowTurntableDialog(QWidget* parent, const QString& resource, Element& element, platform::Point position,
                        const QString& helpFile);

// The parameter dialog of the digital turntable, "D7686PARAM": the keyboard, the
// connections on the picture, the bridge track's and the lamps' contacts, and the
// start of the programming.
class DigitalParametersDialog : public dialogs::HelpDialog {
  Q_OBJECT

 public:
  DigitalParametersDialog(DigitalTurntable& element, const QString& helpFile, QWidget* parent = nullptr);
  void accept() override;
  TurntablePicture* Picture() const { return picture_; }

 private:
  void AddContact(QGridLayout* grid, int row, int id, uint16_t* decoder, uint16_t* contact);
  // The dialog's values as they stand, into p.
  void Take(DigitalTurntableParameters& p) const;
  void Program();

  DigitalTurntable& element_;
  uint16_t keyboard_ = 15;
  std::array<uint16_t, 2> bridge_{};
  std::array<uint16_t, 6> lamps_{};
  TurntablePicture* picture_ = nullptr;
};

// The control dialog of the 7186 turntable and of the transfer table.
class HoldButtonDialog : public QDialog {
  Q_OBJECT

 public:
  HoldButtonDialog(HoldButtonElement& element, QWidget* parent = nullptr);
  QPushButton* Button(int id) const;

 private:
  HoldButtonElement& element_;
};

// The control dialog of the digital turntable.
class DigitalControlDialog : public QDialog {
  Q_OBJECT

 public:
  DigitalControlDialog(DigitalTurntable& element, QWidget* parent = nullptr);
  QPushButton* Button(int id) const;
  TurntablePicture* Picture() const { return picture_; }
  CheckLamp* Lamp(int i) const { return lamps_[i]; }
  // Takes the model's state over (buttons, lamps, the picture's bridge).
  void Refresh();

 private:
  DigitalTurntable& element_;
  TurntablePicture* picture_ = nullptr;
  std::array<CheckLamp*, 3> lamps_{};
  QTimer refresh_;
};

// The control dialogs of the program's turntables, one per element while it exists.
class TurntableControlWindows : public TurntableControlService {
 public:
  explicit TurntableControlWindows(QWidget* parent) : parent_(parent) {}
  ~TurntableControlWindows() override;
  void ShowControlDialog(TurntableBase& element) override;
  void ForgetControlDialog(TurntableBase& element) override;
  QDialog* DialogOf(const TurntableBase& element) const;

 private:
  QWidget* parent_;
  std::map<const TurntableBase*, QPointer<QDialog>> dialogs_;
};

// The programming dialog: the model's texts, lamps and buttons, driven by its timer.
class ProgrammingDialog : public QDialog {
  Q_OBJECT

 public:
  ProgrammingDialog(DigitalTurntable& element, ProgrammingLine& line, bool useLamps,
                    QWidget* parent = nullptr);
  TurntableProgramming& Model() { return model_; }
  QPushButton* Button(int id) const;
  // What its timer does: one step of the model, shown.
  void OnTick();

 public slots:
  void reject() override;

 private:
  void Show();
  TurntableProgramming model_;
  QTimer timer_;
  QLabel* upper_ = nullptr;
  QLabel* middle_ = nullptr;
  QLabel* lower_ = nullptr;
  std::array<CheckLamp*, 3> lamps_{};
};

// The start from the parameter dialog's button 104: the questions, then the dialog
// with the program's cycle held. True when programming ended through its last step.
bool RunProgramming(QWidget* parent, DigitalTurntable& element, int keyboardField,
                    const std::array<uint8_t, 6>& lampContacts);

}  // namespace taviro::widgets
