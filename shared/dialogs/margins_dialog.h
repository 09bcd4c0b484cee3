#pragma once
// The print-margin dialog "DRUCKRAND": left, right, top and bottom margin in
// centimetres, 0.6 to 9.99 each.
#include "shared/dialogs/help_dialog.h"

namespace dialogs {

struct PrintMargins {
  double left = 1.0;
  double right = 1.0;
  double top = 1.0;
  double bottom = 1.0;
};

class MarginsDialog : public HelpDialog {
  Q_OBJECT

 public:
  MarginsDialog(QWidget* parent, const QString& resource = QStringLiteral("DRUCKRAND"),
                const QString& helpFile = QString(), uint32_t helpContext = 0);

  void SetMargins(const PrintMargins& margins);
  PrintMargins Margins() const;

  // Edits margins; false (and margins unchanged) when the user cancels.
  static bool Edit(QWidget* parent, PrintMargins& margins, const QString& helpFile = QString(),
                   uint32_t helpContext = 0);

 private:
  RealField* left_;
  RealField* right_;
  RealField* top_;
  RealField* bottom_;
};

}  // namespace dialogs
