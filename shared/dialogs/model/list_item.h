#pragma once
// An entry of the list dialog: it edits itself, names its line and copies itself.
// Entries that are also platform::Streamable can be loaded and saved as a list file.
#include <memory>
#include <vector>

#include <QString>

class QWidget;

namespace dialogs {

class ListItem {
 public:
  virtual ~ListItem() = default;
  // The item's own edit dialog over window; 1 when the user pressed OK.
  virtual int EditItem(QWidget* window) = 0;
  virtual QString ItemText() const = 0;
  virtual std::unique_ptr<ListItem> CloneItem() const = 0;
};

using ItemCollection = std::vector<std::unique_ptr<ListItem>>;

}  // namespace dialogs
