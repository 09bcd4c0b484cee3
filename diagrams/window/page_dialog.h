#pragma once
// The page properties dialog "SEITE_DIALOG" ("Gleisbildseite"): the page name, the
// grid with its scroll bar in steps of 2, the automatic font size and the font
// buttons of the five label groups, over the dialog's working copy.
#include "diagrams/model/page_properties.h"
#include "shared/dialogs/help_dialog.h"

class QCheckBox;

namespace taviro::window {

class PageDialog : public dialogs::HelpDialog {
  Q_OBJECT
 public:
  PageDialog(PageProperties& values, const QString& helpFile = {}, QWidget* parent = nullptr);
  void accept() override;
  // Font button 120 + index: the font choice on the working copy of that group.
  void ChooseFont(int index);

 private:
  PageProperties& values_;
  PageProperties working_;
  QCheckBox* autoFont_ = nullptr;
};

}  // namespace taviro::window
