/*
 * Builds Qt menus from trees of MenuItem and reports menu clicks and accelerator keys through the
 * one signal Command. Build files each action under its number in actions_, and the enable, tick
 * and query methods work on that list. Accelerators look at it when the key is pressed, so greying
 * an item later also affects keys installed before.
 */
#include "platform/widgets/menu_resource.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

namespace platform {

MenuResource::MenuResource(QMenuBar* bar, const std::vector<MenuItem>& items, QObject* parent)
    : QObject(parent), bar_(bar) {
  for (const MenuItem& item : items) {
    if (item.items.empty()) continue;  // the menu bar holds popups only
    QMenu* menu = bar_->addMenu(item.text);
    popups_.push_back(menu);
    for (const MenuItem& child : item.items)
      Build(menu, child);
  }
}

void MenuResource::Build(QMenu* menu, const MenuItem& item) {
  if (item.flags & MF_SEPARATOR) {
    menu->addSeparator();
    return;
  }
  if (!item.items.empty()) {
    // Popups are not entered in actions_, so Enable and Check do not reach them.
    QMenu* sub = menu->addMenu(item.text);
    for (const MenuItem& child : item.items)
      Build(sub, child);
    return;
  }
  QAction* action = menu->addAction(item.text);
  action->setObjectName(QStringLiteral("id%1").arg(item.id));
  action->setCheckable(true);
  action->setChecked(item.flags & MF_CHECKED);
  // Ticks belong to the program, not to Qt's toggling on every click.
  if (!(item.flags & MF_CHECKED)) action->setCheckable(false);
  action->setEnabled(!(item.flags & MF_GRAYED));
  const int id = item.id;
  connect(action, &QAction::triggered, this, [this, id] { emit Command(id); });
  actions_[id].push_back(action);
}

void MenuResource::Enable(int id, bool enabled) {
  // An unknown number yields an empty list here, and the call does nothing.
  for (QAction* action : actions_.value(id))
    action->setEnabled(enabled);
}

void MenuResource::Check(int id, bool checked) {
  for (QAction* action : actions_.value(id)) {
    // Qt ignores setChecked(true) on an action that is not checkable, so this comes first.
    action->setCheckable(checked || action->isCheckable());
    action->setChecked(checked);
  }
}

// One enabled item is enough. An unknown number gives false as well, which is why the accelerators
// ask Has first.
bool MenuResource::IsEnabled(int id) const {
  for (QAction* action : actions_.value(id))
    if (action->isEnabled()) return true;
  return false;
}

bool MenuResource::IsChecked(int id) const {
  for (QAction* action : actions_.value(id))
    if (action->isChecked()) return true;
  return false;
}

QMenu* MenuResource::Popup(int index) const {
  // Counts the popups built; entries the constructor skipped have no index.
  return index >= 0 && index < popups_.size() ? popups_[index] : nullptr;
}

void MenuResource::InstallAccelerators(QWidget* window, const std::vector<Accelerator>& table) {
  for (const Accelerator& accelerator : table) {
    // Key and modifiers use separate bits: F5 (0x01000034) with Shift (0x02000000) gives
    // 0x03000034.
    auto* shortcut = new QShortcut(QKeySequence(accelerator.key | accelerator.modifiers), window);
    shortcut->setContext(Qt::WindowShortcut);
    const int id = accelerator.command;
    connect(shortcut, &QShortcut::activated, this, [this, id] {
      // A greyed command stays dead from the keyboard too; a command without a
      // menu item (an accelerator only) always goes through.
      if (!Has(id) || IsEnabled(id)) emit Command(id);
    });
  }
}

}  // namespace platform
