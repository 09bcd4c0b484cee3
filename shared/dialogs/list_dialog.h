#pragma once
// The generic list dialog: list box 110 over a copy of the caller's items, with the
// delete (113), edit (114), save (115) and save-as (116) buttons a dialog asks for.
// OK hands the copy back to the caller; Cancel leaves the caller's items alone.
#include <QByteArray>

#include "shared/dialogs/help_dialog.h"
#include "shared/dialogs/model/list_item.h"

class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace platform {
class TypeRegistry;
}

namespace dialogs {

class ListDialog : public HelpDialog {
  Q_OBJECT

 public:
  enum Buttons : unsigned { Delete = 2, Edit = 4, Save = 32, SaveAs = 64 };

  // items: the caller's collection, copied now and replaced on OK. sorted: the
  // list box keeps its lines in alphabetical order; otherwise new entries go
  // before the selection and an empty line at the end lets one append.
  ListDialog(QWidget* parent, const QString& resource, const QString& helpFile, uint32_t helpContext,
             unsigned buttons, bool sorted, ItemCollection& items);

  // False (and the item dropped) when its text is empty.
  bool InsertItem(std::unique_ptr<ListItem> item);
  void EditSelected();
  void DeleteSelected();
  // Reads a list file into the dialog; a failed read keeps the entries shown before.
  bool LoadList(const QString& fileName, const QByteArray& kindText, QByteArray* version,
                const QByteArray& endText, const platform::TypeRegistry& registry);
  // Writes the dialog's entries that can be stored.
  bool SaveList(const QString& fileName, const QByteArray& kindText, const QByteArray& versionText,
                const QByteArray& endText) const;

  int Count() const { return static_cast<int>(items_.size()); }
  const ListItem* Item(int index) const;
  // The selected line, -1 for none; may be the empty line after the last entry.
  int Selection() const;
  void Select(int index);
  // The selection when OK was pressed (-1 before that).
  int ChosenIndex() const { return chosen_; }
  bool Sorted() const { return sorted_; }

  QListWidget* List() const { return list_; }
  QPushButton* Button(int id) const;
  // The column of buttons beside the list, for dialogs that add their own.
  QVBoxLayout* ButtonColumn() const { return column_; }
  QVBoxLayout* MainLayout() const { return main_; }

 public slots:
  void accept() override;

 protected:
  // Called after every change of the dialog's entries.
  virtual void ListChanged() {}
  // Buttons 115 and 116: the dialog decides where to write.
  virtual void OnSave() {}
  virtual void OnSaveAs() {}

 private:
  int SortedRow(const QString& text) const;
  void Refill();
  void UpdateButtons();
  void Place(int row, std::unique_ptr<ListItem> item);

  ItemCollection& callerItems_;
  ItemCollection items_;
  bool sorted_;
  int chosen_ = -1;
  QListWidget* list_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QVBoxLayout* main_ = nullptr;
};

}  // namespace dialogs
