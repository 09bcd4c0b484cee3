#include "shared/settings/window_placement.h"

#include <algorithm>

#include "platform/profile.h"
#include "shared/settings/settings_rules.h"

namespace taviro {
namespace {

// The fields are 16-bit like the window coordinates they were made for.
int16_t To16(int value) {
  return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

WindowPlacement::WindowPlacement(QString fileName, QString section, int screenWidth, int screenHeight)
    : section_(std::move(section)), fileName_(std::move(fileName)) {
  const int x = ReadConvertedInteger(section_, QStringLiteral("MainWinX"), 9, 0, fileName_);
  const int y = ReadConvertedInteger(section_, QStringLiteral("MainWinY"), 9, 0, fileName_);
  int width =
      platform::GetPrivateProfileInt(section_, QStringLiteral("MainWinW"), screenWidth - x, fileName_);
  width = std::min(screenWidth - x, width);
  int height =
      platform::GetPrivateProfileInt(section_, QStringLiteral("MainWinH"), screenHeight - 60 - y, fileName_);
  height = std::min(screenHeight - y, height);
  x_ = loadedX_ = To16(x);
  y_ = loadedY_ = To16(y);
  width_ = loadedWidth_ = To16(width);
  height_ = loadedHeight_ = To16(height);
}

void WindowPlacement::SetPlacement(int x, int y, int width, int height) {
  x_ = To16(x);
  y_ = To16(y);
  width_ = To16(width);
  height_ = To16(height);
}

void WindowPlacement::StorePlacement() {
  if (owner_ == nullptr || !owner_->IsVisible() || owner_->IsMinimised() || owner_->IsMaximised()) return;
  const PlacementOwner::Frame r = owner_->WindowRect();
  SetPlacement(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void WindowPlacement::Write(const QString& key, const QString& value) const {
  // Write failures are not reported: the next start simply reads the old values.
  platform::WritePrivateProfileString(section_, key, value, fileName_);
}

void WindowPlacement::WritePlacement() {
  if (x_ != loadedX_) Write(QStringLiteral("MainWinX"), QString::number(x_));
  if (y_ != loadedY_) Write(QStringLiteral("MainWinY"), QString::number(y_));
  if (width_ != loadedWidth_) Write(QStringLiteral("MainWinW"), QString::number(width_));
  if (height_ != loadedHeight_) Write(QStringLiteral("MainWinH"), QString::number(height_));
  // What is in the file now counts as read, so a second write adds nothing.
  loadedX_ = x_;
  loadedY_ = y_;
  loadedWidth_ = width_;
  loadedHeight_ = height_;
}

}  // namespace taviro
