#pragma once
// The dialog "Fahrstraße einstellen" (resource FAHRSTRASSE): the answerer of a page's
// route search. It shows five buttons side by side above the page window and waits
// for the user while the page stays open to one thing only: a right click on a
// multi-way element of the shown route, which restarts the search from there.
#include <QPointer>

#include "diagrams/route/route_search.h"
#include "shared/dialogs/help_dialog.h"

class QEventLoop;

namespace taviro::window {

class DiagramClient;

inline constexpr uint32_t kRouteDialogHelpContext = 2300;
// A widget with this property set keeps its mouse and keys while the route dialog
// waits (the frame's stop and go buttons).
inline constexpr char kEmergencyControls[] = "emergencyControls";

class RouteDialog : public dialogs::HelpDialog, public RouteAnswerer {
  Q_OBJECT
 public:
  explicit RouteDialog(DiagramClient& client);
  ~RouteDialog() override;

  // Shows the dialog and waits for an answer.
  RouteAnswer RouteShown(const RouteSearch& search) override;

  // Where the dialog goes: at the page window's left edge, one dialog height above
  // its top, kept on the screen.
  QPoint PlaceFor(const QRect& pageFrame, const QRect& screen) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Allowed(QObject* watched, QEvent* event) const;
  QPointer<DiagramClient> client_;
};

// The page's route search with this dialog: runs when the route end is chosen.
void RunRouteSearch(DiagramClient& client);

}  // namespace taviro::window
