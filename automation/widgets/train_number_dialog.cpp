/*
 * Lets the user edit, load and save train numbers on top of the general list dialog, which handles
 * the entries themselves. The file name is a private copy that reaches the program's list only on
 * OK, whereas the modified flag is written to that list at once by ListChanged and ShowSaved.
 * Loading and saving both end in ShowSaved, and reject puts the flag back to its value from the
 * opening of the dialog.
 */
#include "automation/widgets/train_number_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/model/train_numbers.h"
#include "platform/ui.h"
#include "shared/dialogs/input_line.h"

namespace taviro {
namespace {

constexpr uint32_t kHelpContext = 6010;
const char* const kNotSaved = "nicht gesichert";

}  // namespace

// modifiedBefore_ has to be taken here, before an edit or save can overwrite the flag in the list.
TrainNumberDialog::TrainNumberDialog(QWidget* parent, TrainNumberList& list, const QString& helpFile,
                                     FileChoice choose)
    : ListDialog(parent, QStringLiteral("ZUGLISTE"), helpFile, kHelpContext, Delete | Edit | Save | SaveAs,
                 true, list.items),
      list_(list),
      choose_(std::move(choose)),
      fileName_(list.fileName),
      modifiedBefore_(list.modified) {
  setWindowTitle(QStringLiteral("Zugnummern"));
  // The editor stays installed after the dialog is gone; the lambda captures nothing, so it holds
  // no pointer to a closed window.
  TrainNumber::SetEditor([](QWidget* window, QString& text) {
    return dialogs::InputLine::Ask(window, kTrainNumberLength, QStringLiteral("Zugnummer"), text);
  });

  name_ = new QLabel(fileName_, this);
  name_->setObjectName(QStringLiteral("id108"));
  status_ = new QLabel(list.modified ? QString::fromLatin1(kNotSaved) : QString(), this);
  status_->setObjectName(QStringLiteral("id109"));
  auto* head = new QFormLayout;
  head->addRow(QStringLiteral("Dateiname:"), name_);
  head->addRow(QStringLiteral("Status:"), status_);
  // Position 0 puts the name and status above what the base dialog has laid out.
  MainLayout()->insertLayout(0, head);

  const struct {
    int id;
    const char* text;
  } buttons[] = {{111, "&Neueintrag..."}, {112, "L&aden..."}};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(buttons[i].text), this);
    button->setObjectName(QStringLiteral("id%1").arg(buttons[i].id));
    button->setAutoDefault(false);
    // Indexes 0 and 1 place the two buttons ahead of those already in the column.
    ButtonColumn()->insertWidget(i, button);
  }
  connect(Button(111), &QPushButton::clicked, this, &TrainNumberDialog::NewEntry);
  connect(Button(112), &QPushButton::clicked, this, &TrainNumberDialog::LoadFile);
}

void TrainNumberDialog::NewEntry() {
  QString text;
  if (!dialogs::InputLine::Ask(this, kTrainNumberLength, QStringLiteral("Zugnummer"), text)) return;
  InsertItem(std::make_unique<TrainNumber>(text));  // an empty text is refused
}

void TrainNumberDialog::LoadFile() {
  QString name = fileName_;
  if (!choose_ || !choose_(this, 1, QStringLiteral("*.zgl"), QStringLiteral("Zugnummern|*.zgl"), name))
    return;
  QByteArray version;
  // A failed load returns before the name and status change, so both still describe the previous
  // file.
  if (!LoadList(name, kTrainNumberKind, &version, kTrainNumberEnd, TrainNumberTypes())) return;
  fileName_ = name;
  ShowSaved();
}

void TrainNumberDialog::ListChanged() {
  status_->setText(QString::fromLatin1(kNotSaved));
  list_.modified = true;
}

// Asks for a name only when the list has none; OnSaveAs asks each time and offers the current
// name.
void TrainNumberDialog::OnSave() {
  QString name = fileName_;
  if (name.isEmpty() &&
      (!choose_ || !choose_(this, 2, QStringLiteral("*.zgl"), QStringLiteral("Zugnummern|*.zgl"), name)))
    return;
  SaveTo(name);
}

void TrainNumberDialog::OnSaveAs() {
  QString name = fileName_;
  if (!choose_ || !choose_(this, 2, QStringLiteral("*.zgl"), QStringLiteral("Zugnummern|*.zgl"), name))
    return;
  SaveTo(name);
}

// The new name is adopted only after the write succeeded; on failure the old name and the status
// stay.
void TrainNumberDialog::SaveTo(const QString& name) {
  if (!SaveList(name, kTrainNumberKind, kTrainNumberVersion, kTrainNumberEnd)) {
    platform::CurrentUi().MessageBox(QStringLiteral("Zugnummern konnten nicht gespeichert werden!"), name,
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return;
  }
  fileName_ = name;
  ShowSaved();
}

// Needs fileName_ set beforehand, since it shows that name as the saved state.
void TrainNumberDialog::ShowSaved() {
  name_->setText(fileName_);
  status_->clear();
  list_.modified = false;
}

void TrainNumberDialog::accept() {
  ListDialog::accept();  // the entries go back into the program's list
  // The base class may leave the dialog open, so the name is taken over only once the result says
  // accepted.
  if (result() == QDialog::Accepted) list_.fileName = fileName_;
}

// If the list was modified at opening and then saved from here, the flag went from true to false;
// Cancel makes it true again, because the program's own list was not replaced.
void TrainNumberDialog::reject() {
  // A file written from the dialog stays written; the list and its flag stay as before.
  list_.modified = modifiedBefore_;
  ListDialog::reject();
}

}  // namespace taviro
