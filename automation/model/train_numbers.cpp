/*
 * Keeps train numbers as short ANSI byte strings, turns them into fixed-size records and back, and
 * manages their list with its file name and modified flag. Text from the constructor or the editor
 * passes through SetText, which cuts it to length, so the record writer can rely on that limit.
 * The two file functions move entries between a list and a collection file, and TrainNumberList
 * decides what a failed read or save leaves behind.
 */
#include "automation/model/train_numbers.h"

#include "platform/codepages.h"
#include "platform/ui.h"
#include "shared/dialogs/model/file_document.h"
#include "shared/dialogs/model/file_helpers.h"

namespace taviro {
namespace {

// One byte more than the longest text, so even a full one is followed by a zero.
constexpr int kRecordBytes = kTrainNumberLength + 1;

// One editor shared by all entries, empty until SetEditor is called.
TrainNumber::Editor& CurrentEditor() {
  static TrainNumber::Editor editor;
  return editor;
}

}  // namespace

TrainNumber::TrainNumber(const QString& text) {
  SetText(text);
}

void TrainNumber::SetEditor(Editor editor) {
  CurrentEditor() = std::move(editor);
}

// Cuts after the conversion, so the limit counts ANSI bytes.
void TrainNumber::SetText(const QString& text) {
  text_ = platform::UnicodeToAnsi(text).left(kTrainNumberLength);
}

// The editor works on a Unicode copy, so a cancelled edit leaves text_ as it was.
int TrainNumber::EditItem(QWidget* window) {
  if (!CurrentEditor()) return platform::IDCANCEL;
  QString text = ItemText();
  if (!CurrentEditor()(window, text)) return platform::IDCANCEL;
  SetText(text);
  return platform::IDOK;
}

QString TrainNumber::ItemText() const {
  return platform::AnsiToUnicode(text_);
}

std::unique_ptr<dialogs::ListItem> TrainNumber::CloneItem() const {
  auto copy = std::make_unique<TrainNumber>();
  copy->text_ = text_;
  return copy;
}

void TrainNumber::Write(platform::OutStream& out) const {
  QByteArray record = text_;
  // Pads with at least one zero: a text of 5 bytes gets 4, one of 8 gets 1.
  record.append(QByteArray(kRecordBytes - record.size(), '\0'));
  out.PutBytes(record);
}

bool TrainNumber::Read(platform::InStream& in) {
  const QByteArray record = in.GetBytes(kRecordBytes);
  if (!in.Ok()) return false;
  // A record without its terminator still holds at most eight characters.
  const qsizetype end = record.indexOf('\0');
  // A zero at index 5 gives 5 bytes; without a zero, end is -1 and all 8 are taken.
  text_ = record.left(std::min<qsizetype>(end < 0 ? kTrainNumberLength : end, kTrainNumberLength));
  return true;
}

const platform::TypeRegistry& TrainNumberTypes() {
  static const platform::TypeRegistry registry = [] {
    platform::TypeRegistry r;
    r.Register(kTrainNumberStreamType, [] { return std::make_unique<TrainNumber>(); });
    return r;
  }();
  return registry;
}

// A failed read that yielded nothing leaves items untouched. If three entries came before the
// damage, items is replaced by those three and the result is still false, so a caller that must
// keep its old list passes a temporary, as Load does.
bool ReadTrainNumberFile(const QString& fileName, dialogs::ItemCollection& items) {
  dialogs::ObjectCollection read;
  QByteArray version;
  const bool ok = dialogs::ReadCollectionFile(fileName, kTrainNumberKind, &version, kTrainNumberEnd,
                                              TrainNumberTypes(), read);
  // A damaged file leaves the entries read before the damage (or none); the kind and
  // version checks leave the list as it was.
  if (!ok && read.empty()) return false;
  items.clear();
  for (auto& object : read) {
    if (auto* number = dynamic_cast<TrainNumber*>(object.get())) {
      // Ownership passes to items; an object of another type stays in the collection and is
      // destroyed with it.
      object.release();
      items.emplace_back(number);
    }
  }
  return ok;
}

bool WriteTrainNumberFile(const QString& fileName, const dialogs::ItemCollection& items) {
  dialogs::ObjectCollection out;
  for (const auto& item : items) {
    if (auto* number = dynamic_cast<const TrainNumber*>(item.get()))
      out.push_back(std::make_unique<TrainNumber>(number->ItemText()));
  }
  return dialogs::WriteCollectionFile(fileName, kTrainNumberKind, kTrainNumberVersion, kTrainNumberEnd, out);
}

void TrainNumberList::LoadTrainNumbers(const QString& name) {
  // Cleared here because a read that yields nothing would leave the old entries in place.
  items.clear();
  fileName = name;
  if (!ReadTrainNumberFile(fileName, items)) fileName.clear();
  modified = false;
}

bool TrainNumberList::Load(const QString& name) {
  dialogs::ItemCollection read;
  if (!ReadTrainNumberFile(name, read)) return false;
  items = std::move(read);
  fileName = name;
  modified = false;
  return true;
}

bool TrainNumberList::Save() {
  return SaveTo(fileName);
}

// Name and flag change only after a successful write, so a failed save leaves the list marked as
// before.
bool TrainNumberList::SaveTo(const QString& name) {
  if (!WriteTrainNumberFile(name, items)) return false;
  fileName = name;
  modified = false;
  return true;
}

bool TrainNumberList::AskSaveTrainNumbers() {
  if (!modified) return true;
  const int answer = platform::CurrentUi().MessageBox(
      QStringLiteral("Zugnummern nicht gesichert! Jetzt speichern?"), QStringLiteral("Gleisbildstellwerk"),
      platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
  if (answer == platform::IDNO) return true;
  // Cancel, like any answer but Yes and No, keeps the program open.
  if (answer != platform::IDYES) return false;
  QString name = fileName;
  // A list that never had a file would be lost on "Ja": ask for a name first.
  if (name.isEmpty()) {
    dialogs::FileNameChooser* chooser = dialogs::CurrentFileNameChooser();
    if (chooser == nullptr ||
        !chooser->ChooseSaveName(QStringLiteral("Zugnummern"), QStringLiteral("*.zgl"), name))
      return false;
  }
  if (SaveTo(name)) return true;
  platform::CurrentUi().MessageBox(QStringLiteral("Zugnummern konnten nicht gespeichert werden!"), name,
                                   platform::MB_OK | platform::MB_ICONEXCLAMATION);
  return false;
}

}  // namespace taviro
