#pragma once
// A dialog that shows one bitmap resource unscaled (the start picture "START"),
// sized to the bitmap plus 2 pixels and centred on the screen.
#include <QDialog>
#include <QImage>

namespace dialogs {

class PictureDialog : public QDialog {
  Q_OBJECT

 public:
  // module: whose resources hold the picture ("taviro").
  PictureDialog(QWidget* parent, const QString& resource, const QString& module, int pictureId);
  bool HasPicture() const { return !picture_.isNull(); }
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace dialogs
