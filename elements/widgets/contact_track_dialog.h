#pragma once
// "KONTAKTGLEIS": the modeless dialog that assigns tracks to one contact. It shows
// and edits a ContactTrackEditor; while it is open the pages route left clicks to
// the editor (tool 8). ContactTrackDialogHost is the GUI's service that the editor
// opens and closes it through.
#include <QDialog>
#include <QPointer>
#include <functional>

#include "elements/feedback/contact_track_editor.h"

class QCheckBox;
class QRadioButton;

namespace taviro::widgets {

class NumberSpin;

class ContactTrackDialog : public QDialog {
  Q_OBJECT

 public:
  ContactTrackDialog(ContactTrackEditor& editor, QWidget* parent = nullptr);
  ~ContactTrackDialog() override;

  // Shows the editor's settings again (after a new Open).
  void Load();
  // Puts the controls into the editor's settings; false with a message on a bad number.
  bool Store();

  void accept() override;
  void reject() override;

 private:
  ContactTrackEditor& editor_;
  NumberSpin* decoder_;
  NumberSpin* contact_;
  QCheckBox* blockBorder_;
  QRadioButton* toLeft_;
  QRadioButton* toRight_;
};

class ContactTrackDialogHost : public ContactTrackDialogService {
 public:
  explicit ContactTrackDialogHost(QWidget* parent) : parent_(parent) {}
  ~ContactTrackDialogHost() override;

  void ShowContactTrackDialog(ContactTrackEditor& editor, platform::Point position) override;
  void CloseContactTrackDialog() override;
  ContactTrackDialog* Dialog() const { return dialog_; }

  // The frame's reaction: tool 8 for the pages while the dialog is open, 9 after.
  std::function<void(int tool)> toolRequest;

 private:
  QWidget* parent_;
  QPointer<ContactTrackDialog> dialog_;
};

}  // namespace taviro::widgets
