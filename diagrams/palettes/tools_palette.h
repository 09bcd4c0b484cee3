#pragma once
// The tools palette "Werkzeuge": four buttons that choose the mouse tool of every
// page (select and move, insert, delete) or open the help on editing.
#include <QImage>
#include <QWidget>

#include <functional>

#include "diagrams/palettes/model/tools_palette_model.h"

namespace taviro::palettes {

class ToolsPalette : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 177;
  static constexpr int kHeight = 44;

  // frameTool answers the tool the pages have now (the assignment's beeps).
  ToolsPalette(QWidget* frame, std::function<int()> frameTool);

  ToolsPaletteModel& Model() { return model_; }
  // The frame gave the pages a tool: the palette shows it.
  void ShowTool(int tool);
  // 327 pixels left of the right edge of the area, at its top.
  void PlaceBeside(const QWidget& area);
  // The picture of button i (1..4), as it is drawn when not chosen.
  static QImage ButtonPicture(int i);

 signals:
  void ToolChosen(int tool);  // the frame's message 1034
  void CloseRequested();      // the close box: the frame's command 211

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ToolsPaletteModel model_;
  std::function<int()> frameTool_;
};

}  // namespace taviro::palettes
