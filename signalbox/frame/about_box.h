#pragma once
// "INFO_TAVIRO": the about box. It is visible only while the train of the
// drawing library passes along its bottom edge.
#include <QDialog>

namespace taviro {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace taviro
