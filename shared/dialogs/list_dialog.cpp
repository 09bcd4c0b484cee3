/*
 * Edits a list on copies: the constructor clones the caller's entries, inserting, editing and
 * deleting work on these clones, and accept clones them back, so Cancel leaves the caller's
 * collection alone. Row n of the list box shows items_[n], and each change has to touch both. An
 * unsorted list has one more, empty row at the end, so a selected row can equal Count() without
 * having an entry. A sorted list has no such row and places an entry by its text.
 */
#include "shared/dialogs/list_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/stream.h"
#include "shared/dialogs/model/file_helpers.h"

namespace dialogs {
namespace {

// One optional button beside the list: `flag` is its bit in the constructor's mask, `id` ends its
// object name, and `text` is read as UTF-8.
struct ButtonSpec {
  unsigned flag;
  int id;
  const char* text;
};
constexpr ButtonSpec kButtons[] = {
    {ListDialog::Delete, 113, "&Löschen"},
    {ListDialog::Edit, 114, "&Bearbeiten..."},
    {ListDialog::Save, 115, "&Speichern"},
    {ListDialog::SaveAs, 116, "Speichern &unter..."},
};

}  // namespace

ListDialog::ListDialog(QWidget* parent, const QString& resource, const QString& helpFile,
                       uint32_t helpContext, unsigned buttons, bool sorted, ItemCollection& items)
    : HelpDialog(parent, resource, helpFile, helpContext), callerItems_(items), sorted_(sorted) {
  items_.reserve(items.size() + 10);
  // Null entries are dropped here, since the later loops use each entry unchecked.
  for (const auto& item : items)
    if (item) items_.push_back(item->CloneItem());

  list_ = findChild<QListWidget*>(QStringLiteral("id110"));
  if (!list_) {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("id110"));
  }
  column_ = new QVBoxLayout;
  for (const ButtonSpec& spec : kButtons) {
    if (!(buttons & spec.flag)) continue;
    auto* button = new QPushButton(QString::fromUtf8(spec.text), this);
    button->setObjectName(QStringLiteral("id%1").arg(spec.id));
    button->setAutoDefault(false);
    column_->addWidget(button);
    switch (spec.id) {
      case 113:
        connect(button, &QPushButton::clicked, this, &ListDialog::DeleteSelected);
        break;
      case 114:
        connect(button, &QPushButton::clicked, this, &ListDialog::EditSelected);
        break;
      case 115:
        connect(button, &QPushButton::clicked, this, [this] { OnSave(); });
        break;
      default:
        connect(button, &QPushButton::clicked, this, [this] { OnSaveAs(); });
        break;
    }
  }
  column_->addStretch(1);
  if (buttons & Edit)
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { EditSelected(); });

  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(column_);
  main_ = new QVBoxLayout(this);
  main_->addLayout(body, 1);
  main_->addWidget(StandardButtons());
  Refill();
}

const ListItem* ListDialog::Item(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

QPushButton* ListDialog::Button(int id) const {
  return findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
}

int ListDialog::Selection() const {
  return list_->currentRow();
}

void ListDialog::Select(int index) {
  if (index >= 0 && index < list_->count()) list_->setCurrentRow(index);
}

// Stops at the first larger text, so the entries must already be in order; Refill does not sort
// them. In A, B, C the text "b" gets row 2.
int ListDialog::SortedRow(const QString& text) const {
  // After the equal lines, as a sorting list box adds them.
  int row = 0;
  while (row < Count() &&
         QString::compare(items_[static_cast<size_t>(row)]->ItemText(), text, Qt::CaseInsensitive) <= 0)
    ++row;
  return row;
}

void ListDialog::Refill() {
  list_->clear();
  for (const auto& item : items_)
    list_->addItem(item->ItemText());
  if (!sorted_) list_->addItem(QString());  // the place to append
  UpdateButtons();
}

void ListDialog::UpdateButtons() {
  const bool any = !items_.empty();
  // Button gives null for those the mask left out.
  for (const ButtonSpec& spec : kButtons)
    if (QPushButton* button = Button(spec.id)) button->setEnabled(any);
}

void ListDialog::Place(int row, std::unique_ptr<ListItem> item) {
  // The text is read first, because `item` is empty once it has been moved into items_.
  list_->insertItem(row, item->ItemText());
  items_.insert(items_.begin() + row, std::move(item));
  list_->setCurrentRow(row);
}

bool ListDialog::InsertItem(std::unique_ptr<ListItem> item) {
  if (!item || item->ItemText().isEmpty()) return false;
  int row = 0;
  if (sorted_) {
    row = SortedRow(item->ItemText());
  } else {
    const int selected = Selection();
    // With three entries the empty row is 3: a new entry goes in at 3 and the empty row becomes 4.
    // With nothing selected (-1) it goes to the front.
    row = selected >= 0 && selected <= Count() ? selected : 0;
  }
  Place(row, std::move(item));
  UpdateButtons();
  ListChanged();
  return true;
}

void ListDialog::EditSelected() {
  const int row = Selection();
  if (row < 0 || row >= Count()) return;
  ListItem& item = *items_[static_cast<size_t>(row)];
  // The entry itself is edited; on an answer other than 1 the row is not refreshed.
  if (item.EditItem(this) != 1) return;
  const QString text = item.ItemText();
  if (text.isEmpty()) {
    DeleteSelected();  // says ListChanged itself
    return;
  }
  if (sorted_) {
    // The entry leaves both lists before its new row is sought, so that SortedRow meets neither
    // the emptied pointer nor the old position. If A in A, C, E becomes D, the search runs over C,
    // E and gives row 1: C, D, E.
    std::unique_ptr<ListItem> moved = std::move(items_[static_cast<size_t>(row)]);
    items_.erase(items_.begin() + row);
    delete list_->takeItem(row);
    Place(SortedRow(text), std::move(moved));
  } else {
    list_->item(row)->setText(text);
    list_->setCurrentRow(row);
  }
  ListChanged();
}

void ListDialog::DeleteSelected() {
  const int row = Selection();
  if (row < 0 || row >= Count()) return;
  items_.erase(items_.begin() + row);
  delete list_->takeItem(row);
  // The selection stays on the same row or falls back to the last one: deleting row 2 of three
  // sorted entries selects row 1, while in an unsorted list it selects the empty row, now 2.
  if (list_->count() > 0) list_->setCurrentRow(std::min(row, list_->count() - 1));
  UpdateButtons();
  ListChanged();
}

bool ListDialog::LoadList(const QString& fileName, const QByteArray& kindText, QByteArray* version,
                          const QByteArray& endText, const platform::TypeRegistry& registry) {
  ObjectCollection read;
  if (!ReadCollectionFile(fileName, kindText, version, endText, registry, read)) return false;
  ItemCollection loaded;
  for (auto& object : read) {
    // Objects that are no list entries cannot be shown, so they are not kept either:
    // the list box and the collection always hold the same entries.
    if (auto* item = dynamic_cast<ListItem*>(object.get())) {
      // The cast does not take ownership, so `object` must let go before `loaded` owns the same
      // entry.
      object.release();
      loaded.emplace_back(item);
    }
  }
  // Reached only after a successful read, so a file that fails leaves the shown list as it was.
  items_ = std::move(loaded);
  Refill();
  Select(0);
  return true;
}

bool ListDialog::SaveList(const QString& fileName, const QByteArray& kindText, const QByteArray& versionText,
                          const QByteArray& endText) const {
  ObjectCollection out;
  for (const auto& item : items_) {
    // `out` owns what it holds, so it gets copies and items_ keeps its entries. A copy that is not
    // Streamable is freed here and left out of the file.
    std::unique_ptr<ListItem> copy = item->CloneItem();
    if (auto* object = dynamic_cast<platform::Streamable*>(copy.get())) {
      copy.release();
      out.emplace_back(object);
    }
  }
  return WriteCollectionFile(fileName, kindText, versionText, endText, out);
}

// Repeats the steps of HelpDialog::accept instead of calling it, because that would close the
// dialog before the entries are written back.
void ListDialog::accept() {
  if (!Fields().Valid()) return;
  Fields().Store();
  chosen_ = Selection();
  callerItems_.clear();
  for (const auto& item : items_)
    callerItems_.push_back(item->CloneItem());
  QDialog::accept();
}

}  // namespace dialogs
