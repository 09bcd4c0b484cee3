#pragma once
// A main window's stored size is its outer size, the window manager's frame included.
// The frame exists only some time after the window is shown, so the size is set in two
// steps: the stored size as the inner size at first, then, once the frame is known, the
// inner size that makes frame and window together as large as stored. Without this a
// window grew by its title bar on every start.
#include <QSize>

class QWidget;

namespace platform {

// Sizes `window` so that its frame geometry comes to `outer` as soon as the window
// manager has framed it (at once when it already has). A window that is maximised or
// full screen by then, or one that never gets a frame, keeps the size it has.
void ResizeFramed(QWidget* window, QSize outer);

}  // namespace platform
