#pragma once
// The base of the parameter and list dialogs: a help button (998) that opens the
// program's help file at the dialog's context, and the checked fields asked on OK.
#include <cstdint>

#include <QDialog>

#include "shared/dialogs/input_fields.h"

class QDialogButtonBox;
class QPushButton;

namespace dialogs {

class HelpDialog : public QDialog {
  Q_OBJECT

 public:
  // resource: the dialog's resource name, kept as its object name ("RPARAM").
  HelpDialog(QWidget* parent, const QString& resource, const QString& helpFile, uint32_t helpContext);

  const QString& HelpFile() const { return helpFile_; }
  uint32_t HelpContext() const { return helpContext_; }
  void SetHelpContext(uint32_t context) { helpContext_ = context; }
  // OK (1), Cancel (2) and Help (998), for dialogs that want the usual row.
  QDialogButtonBox* StandardButtons();
  QPushButton* HelpButton() const { return help_; }
  // The checked fields of the dialog; OK closes it only when all of them are valid.
  FieldForm& Fields() { return fields_; }

 public slots:
  void OnHelp();
  void accept() override;

 private:
  QString helpFile_;
  uint32_t helpContext_;
  QPushButton* help_ = nullptr;
  QDialogButtonBox* box_ = nullptr;
  FieldForm fields_{this};
};

}  // namespace dialogs
