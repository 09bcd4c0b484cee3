#pragma once
// "COM_DIALOG": the choice of the serial port the interface hangs on. Every
// control carries its resource id as object name (id102 "keine" ... id106 "COM4",
// id1 OK, id2 Cancel, id998 Help). Beside each port stands the device it is mapped
// to in WIN.INI [ports]; below, the chosen port can be mapped to a serial device of
// this machine (or tcp:HOST:PORT) and a line speed (idDevice, idSpeed).
#include <QDialog>

#include <array>

#include "platform/serial.h"

#include "shared/link/port_dialog.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace comlink {

class ComDialog : public QDialog {
  Q_OBJECT

 public:
  ComDialog(const PortDialogRecord& record, QString helpFile, uint32_t helpContext,
            QWidget* parent = nullptr);
  // The states of the five radio buttons.
  PortDialogRecord Record() const;
  // After OK: the chosen port's mapping was changed (and written to WIN.INI).
  bool MappingChanged() const { return mappingChanged_; }

  void accept() override;

 private:
  int CheckedPort() const;
  void ShowMappingOf(int port);
  QString MappingLabel(int port) const;

  QRadioButton* buttons_[5] = {};
  QLabel* labels_[5] = {};
  QComboBox* device_ = nullptr;
  QComboBox* speed_ = nullptr;
  std::array<platform::PortMapping, 5> mappings_{};
  int shownPort_ = -1;
  bool mappingChanged_ = false;
  QString helpFile_;
  uint32_t helpContext_;
};

// The PortDialog service over ComDialog; the programs register it at start.
class WidgetPortDialog : public PortDialog {
 public:
  int Run(void* parent, PortDialogRecord& record, const QString& helpFile, uint32_t helpContext) override;
  bool MappingChanged() const override { return mappingChanged_; }

 private:
  bool mappingChanged_ = false;
};

// Registers one WidgetPortDialog for the rest of the run.
void InstallWidgetPortDialog();

}  // namespace comlink
