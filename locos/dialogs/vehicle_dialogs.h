#pragma once
// The vehicle dialogs of the loco control as Qt windows: the vehicle choice, the
// vehicle list editor, the type choice, the four parameter dialogs, the icon choice,
// the vehicle file and the about box. Every control's object name is its resource id
// ("id600"); the rules live in the models beside them.
#include <memory>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "locos/dialogs/icon_grid.h"
#include "locos/dialogs/vehicle_choice.h"
#include "locos/dialogs/vehicle_list_editor.h"
#include "locos/model/vehicle.h"
#include "shared/dialogs/help_dialog.h"

class QButtonGroup;
class QLabel;
class QListWidget;
class QRadioButton;
class QScrollBar;

namespace morant {

class ThrottleHost;
class VehicleList;

// The help file of the loco control.
inline const char kMorantHelpFile[] = "MORANT.HLP";

// "FAHRZEUGLISTE": OK or a double click opens the chosen vehicle, button 205 asks
// for double heading with it.
class VehicleChoiceDialog : public dialogs::HelpDialog {
  Q_OBJECT
 public:
  static constexpr int kCouple = 205;  // the dialog result of the double-heading button
  VehicleChoiceDialog(const VehicleList& list, QWidget* parent = nullptr);
  int Selected() const;
  QListWidget* List() const { return list_; }

 private:
  void Couple();
  const VehicleList& vehicles_;
  QListWidget* list_ = nullptr;
};

// "TYPDIALOG".
class TypeDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TypeDialog(uint16_t preselected, QWidget* parent = nullptr);
  uint16_t Chosen() const;

 private:
  QButtonGroup* group_ = nullptr;
};

// The white box with the vehicle's icon (control 112 of the parameter dialogs).
class IconBox : public QWidget {
  Q_OBJECT
 public:
  IconBox(bool lowScreen, QWidget* parent);
  void SetNumber(int number);
  int Number() const { return number_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lowScreen_;
  int number_ = 1;
};

// "LOKDELTA_PARAM", "LOK_PARAM", "FW_Param" and "LOKI_Param".
class ParameterDialog : public dialogs::HelpDialog {
  Q_OBJECT
 public:
  ParameterDialog(const ParameterForm& form, VehicleDialogData& data, bool lowScreen,
                  QWidget* parent = nullptr);
  void accept() override;
  IconBox* Icon() const { return icon_; }
  void ChooseIcon();

 private:
  const ParameterForm& form_;
  VehicleDialogData& data_;
  dialogs::NumberField* address_ = nullptr;
  IconBox* icon_ = nullptr;
  QScrollBar* acceleration_ = nullptr;
  QRadioButton* auxOn_ = nullptr;
  QRadioButton* delayOn_ = nullptr;
  QRadioButton* functionOn_[4] = {};
  bool lowScreen_;
};

// The grid of "SYMBOL_DIALOG" (control 112).
class IconGridView : public QWidget {
  Q_OBJECT
 public:
  IconGridView(IconGrid& grid, QWidget* parent);

 signals:
  void SelectionChanged();
  void Chosen();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void SelectAt(const QPoint& p);
  IconGrid& grid_;
};

// "SYMBOL_DIALOG".
class IconChoiceDialog : public dialogs::HelpDialog {
  Q_OBJECT
 public:
  static constexpr int kGridWidth = 8 * IconGrid::kCell + 2 * IconGrid::kMargin;
  static constexpr int kGridHeight = 5 * IconGrid::kCell + 2 * IconGrid::kMargin;
  IconChoiceDialog(const QString& title, int current, QWidget* parent = nullptr);
  int Chosen() const { return grid_.SelectedNumber(); }
  IconGrid& Grid() { return grid_; }
  QScrollBar* Bar() const { return bar_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SyncBar();
  IconGrid grid_;
  IconGridView* view_ = nullptr;
  QScrollBar* bar_ = nullptr;
};

// "MORAVEL_LISTE" over a VehicleListEditor.
class VehicleListDialog : public dialogs::HelpDialog {
  Q_OBJECT
 public:
  // out: where a deleted moving loco's stop goes on OK (none: no stop is sent).
  VehicleListDialog(VehicleList& list, const QString& fileName, ParameterDialogs& parameters,
                    TypeChoice& types, ThrottleHost& host, DriveOutput* out = nullptr,
                    QWidget* parent = nullptr);
  ~VehicleListDialog() override;
  void accept() override;
  VehicleListEditor& Editor() { return *editor_; }
  QListWidget* List() const { return list_; }
  void Refill();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Run(bool (VehicleListEditor::*action)());
  std::unique_ptr<VehicleListEditor> editor_;
  ThrottleHost& host_;
  DriveOutput* out_;
  QListWidget* list_ = nullptr;
  QLabel* count_ = nullptr;
  QScrollBar* mover_ = nullptr;
};

// "FAHRZEUGDATEI": the vehicle file to change to.
class VehicleFileDialog : public dialogs::HelpDialog {
  Q_OBJECT
 public:
  VehicleFileDialog(const QString& current, QWidget* parent = nullptr);
  QString Name() const { return name_; }
  void Browse();

 private:
  QString name_;
  dialogs::FileNameField* field_ = nullptr;
};

// "INFO_MORANT".
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

// The parameter dialogs and the type choice as the model asks for them.
class WidgetParameterDialogs : public ParameterDialogs, public TypeChoice {
 public:
  WidgetParameterDialogs(QWidget* parent, bool lowScreen) : parent_(parent), lowScreen_(lowScreen) {}
  int Run(const char* resource, VehicleDialogData& data) override;
  uint16_t Choose(uint16_t preselected) override;

 private:
  QPointer<QWidget> parent_;
  bool lowScreen_;
};

// The icon choice; the chosen number, or the current one when cancelled.
int ChooseIcon(QWidget* parent, const QString& title, int current, bool* ok = nullptr);
// The vehicle file dialog; the name, or empty when cancelled.
QString ChooseVehicleFile(QWidget* parent, const QString& current);

}  // namespace morant
