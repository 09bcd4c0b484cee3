#pragma once
// Menus and accelerator tables described as data, the way the programs' resource
// files describe them, and built onto a Qt menu bar. Commands are addressed by
// their numbers; every action carries the object name "id<number>".
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace platform {

inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_SEPARATOR = 0x0800;

struct MenuItem {
  int id = 0;    // command number; 0 for a popup
  QString text;  // "&Datei"; text after "\t" is the shortcut hint
  unsigned flags = 0;
  std::vector<MenuItem> items;  // non-empty: a popup

  static MenuItem Popup(QString text, std::vector<MenuItem> items) {
    return {0, std::move(text), 0, std::move(items)};
  }
  static MenuItem Separator() { return {0, QString(), MF_SEPARATOR, {}}; }
};

struct Accelerator {
  int key;        // a Qt::Key
  int modifiers;  // Qt::KeyboardModifiers as int, Qt::KeypadModifier for the numeric pad
  int command;
};

// The built menu: enable, grey and tick items by command number. Several items may
// share a number ("&Neu" and "Neues &Gleisbild"); they change together.
class MenuResource : public QObject {
  Q_OBJECT
 public:
  MenuResource(QMenuBar* bar, const std::vector<MenuItem>& items, QObject* parent = nullptr);

  void Enable(int id, bool enabled);
  void Check(int id, bool checked);
  bool IsEnabled(int id) const;
  bool IsChecked(int id) const;
  bool Has(int id) const { return actions_.contains(id); }
  QList<QAction*> Actions(int id) const { return actions_.value(id); }
  // The top-level popup at index (0 = the first).
  QMenu* Popup(int index) const;

  // Installs the accelerators on window; each sends Command unless its items are
  // all greyed.
  void InstallAccelerators(QWidget* window, const std::vector<Accelerator>& table);

 signals:
  void Command(int id);

 private:
  void Build(QMenu* menu, const MenuItem& item);
  QMenuBar* bar_;
  QList<QMenu*> popups_;
  QMap<int, QList<QAction*>> actions_;
};

}  // namespace platform
