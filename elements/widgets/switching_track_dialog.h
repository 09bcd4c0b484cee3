#pragma once
// "SGPARAM": the switching track's dialog for its contacts a and b (decoder,
// contact, block border each). It edits the track's ProposedContacts; the track
// takes them on OK. ElementDialogs is the page's PropertyDialogService for it.
#include <QDialog>
#include <array>

#include "elements/property_dialog.h"

class QCheckBox;

namespace taviro {
class SwitchingTrack;
}

namespace taviro::widgets {

class NumberSpin;

class SwitchingTrackDialog : public QDialog {
  Q_OBJECT

 public:
  SwitchingTrackDialog(SwitchingTrack& track, QWidget* parent = nullptr);
  void accept() override;

 private:
  SwitchingTrack& track_;
  std::array<NumberSpin*, 2> decoders_{};
  std::array<NumberSpin*, 2> contacts_{};
  std::array<QCheckBox*, 2> borders_{};
};

// Shows the element dialogs of this target modally; other resources answer IDCANCEL.
class ElementDialogs : public PropertyDialogService {
 public:
  // maxMagAdr and helpFile serve the turnout dialogs (the highest decoder address
  // they accept, the help of their help buttons).
  explicit ElementDialogs(QWidget* parent, int maxMagAdr = 256, QString helpFile = QString())
      : parent_(parent), maxMagAdr_(maxMagAdr), helpFile_(std::move(helpFile)) {}
  int ShowPropertyDialog(const QString& resource, Element& element, platform::Point position) override;

 private:
  QWidget* parent_;
  int maxMagAdr_;
  QString helpFile_;
};

}  // namespace taviro::widgets
