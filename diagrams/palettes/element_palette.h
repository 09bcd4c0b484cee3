#pragma once
// The element palette "Bausteine": a small floating window beside the frame's MDI
// area with the sample area (samples in columns, a horizontal scroll bar) above a
// label strip that names the chosen sample. The choice is the program's chosen
// sample, the one the insert tool of every page places.
#include <QWidget>

#include <memory>
#include <vector>

#include "diagrams/palettes/model/element_palette_model.h"

class QScrollBar;

namespace taviro::palettes {

class ElementPalette;

// The sample area ("Client"): paints the samples and takes the mouse.
class PaletteClient : public QWidget {
  Q_OBJECT
 public:
  PaletteClient(ElementPaletteModel& model, QWidget* parent);
  QScrollBar& ScrollBar() { return *bar_; }
  // The part above the scroll bar where the samples stand.
  QRect SampleRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ElementPaletteModel& model_;
  QScrollBar* bar_;
};

class ElementPalette : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 150;
  static constexpr int kStripHeight = 30;

  explicit ElementPalette(QWidget* frame, std::vector<PaletteGroupSpec> groups = PaletteGroups());
  ~ElementPalette() override;

  ElementPaletteModel& Model() { return model_; }
  PaletteClient& Client() { return *client_; }
  // The label strip along the bottom.
  QRect StripRect() const { return {0, height() - kStripHeight, width(), kStripHeight}; }
  // The chosen sample's name as the strip shows it, one line per line.
  QString Label() const;
  // Left edge 150 pixels left of the right edge of the area, top at its top.
  void PlaceBeside(const QWidget& area);

 signals:
  // The close box: the frame hides both palettes (its command 211).
  void CloseRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ElementPaletteModel model_;
  PaletteClient* client_;
};

// The window flags both palettes have: a small caption with a close box, nothing to
// size, minimise or maximise, floating above the frame.
Qt::WindowFlags PaletteWindowFlags();

}  // namespace taviro::palettes
