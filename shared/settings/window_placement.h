#pragma once
// The main window's position and size in a program's initialisation file
// ("MainWinX", "MainWinY", "MainWinW", "MainWinH"), read at start and written back
// only where the window moved. Both programs use it with their own file and section.
#include <cstdint>

#include <QString>

namespace taviro {

// What the placement needs to know of its main window at shut-down.
class PlacementOwner {
 public:
  struct Frame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };
  virtual ~PlacementOwner() = default;
  virtual bool IsVisible() const = 0;
  virtual bool IsMinimised() const = 0;
  virtual bool IsMaximised() const = 0;
  // The window rectangle in screen pixels, frame included.
  virtual Frame WindowRect() const = 0;
};

class WindowPlacement {
 public:
  // Reads the placement; the screen size bounds width and height.
  WindowPlacement(QString fileName, QString section, int screenWidth, int screenHeight);
  virtual ~WindowPlacement() = default;

  void SetOwner(PlacementOwner* owner) { owner_ = owner; }
  // Takes the placement from the owner unless it is hidden, minimised or maximised.
  void StorePlacement();
  // Writes each of the four keys whose value differs from the one read.
  void WritePlacement();

  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetPlacement(int x, int y, int width, int height);

  const QString& FileName() const { return fileName_; }
  const QString& Section() const { return section_; }

 protected:
  // One key of this object's file and section.
  void Write(const QString& key, const QString& value) const;

 private:
  PlacementOwner* owner_ = nullptr;
  QString section_;
  QString fileName_;
  int16_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  int16_t loadedX_ = 0, loadedY_ = 0, loadedWidth_ = 0, loadedHeight_ = 0;
};

}  // namespace taviro
