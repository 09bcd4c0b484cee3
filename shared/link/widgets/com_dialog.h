#pragma once
// "COM_DIALOG": the choice of the serial port the interface hangs on. Every
// control carries its resource id as object name (id102 "keine" ... id106 "COM4",
// id1 OK, id2 Cancel, id998 Help).
#include <QDialog>

#include "shared/link/port_dialog.h"

class QRadioButton;

namespace comlink {

class ComDialog : public QDialog {
  Q_OBJECT

 public:
  ComDialog(const PortDialogRecord& record, QString helpFile, uint32_t helpContext,
            QWidget* parent = nullptr);
  // The states of the five radio buttons.
  PortDialogRecord Record() const;

 private:
  QRadioButton* buttons_[5] = {};
  QString helpFile_;
  uint32_t helpContext_;
};

// The PortDialog service over ComDialog; the programs register it at start.
class WidgetPortDialog : public PortDialog {
 public:
  int Run(void* parent, PortDialogRecord& record, const QString& helpFile, uint32_t helpContext) override;
};

// Registers one WidgetPortDialog for the rest of the run.
void InstallWidgetPortDialog();

}  // namespace comlink
