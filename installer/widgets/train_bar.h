#pragma once
// The progress bar of the progress dialog (control 202): the filled part grows from
// the left, and with a bar bitmap the picture (the train "ZUG") moves in from the
// left as it grows; the percentage stands in the middle on a white ground.
#include <QImage>
#include <QWidget>

namespace installer {

// The installer's bitmaps by resource name ("ZUG"); a null image for other names.
QImage BarBitmap(const QString& name);

class TrainBar : public QWidget {
  Q_OBJECT

 public:
  explicit TrainBar(QWidget* parent = nullptr);
  void SetBitmap(const QImage& bitmap);
  void SetPercent(int percent);
  int Percent() const { return percent_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage bitmap_;
  int percent_ = 0;
};

}  // namespace installer
