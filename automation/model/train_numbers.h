#pragma once
// The list of train numbers ("Zugnummern"): short texts of up to 8 characters kept in
// a file of their own (.zgl, record type 2700 per entry), loaded at start from the
// file the settings name, edited in the list dialog and saved on request or at exit.
#include <functional>

#include <QByteArray>
#include <QString>

#include "platform/stream.h"
#include "shared/dialogs/model/list_item.h"

namespace taviro {

inline constexpr uint16_t kTrainNumberStreamType = 2700;
inline constexpr int kTrainNumberLength = 8;

inline constexpr const char* kTrainNumberKind = "Zugnummern";
inline constexpr const char* kTrainNumberVersion = "1.2 ";
inline constexpr const char* kTrainNumberEnd = "Zugnummern_EOF";

class TrainNumber : public dialogs::ListItem, public platform::Streamable {
 public:
  explicit TrainNumber(const QString& text = {});
  // The input line "Zugnummer" (8 characters), asked through the editor the dialogs
  // install; without one nothing is edited.
  using Editor = std::function<bool(QWidget* window, QString& text)>;
  static void SetEditor(Editor editor);

  int EditItem(QWidget* window) override;
  QString ItemText() const override;
  std::unique_ptr<dialogs::ListItem> CloneItem() const override;
  uint16_t StreamType() const override { return kTrainNumberStreamType; }
  // Nine bytes: the text in the ANSI code page, zero-terminated.
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  void SetText(const QString& text);
  const QByteArray& Bytes() const { return text_; }

 private:
  QByteArray text_;  // at most 8 bytes
};

// The types a train-number file may hold.
const platform::TypeRegistry& TrainNumberTypes();

class TrainNumberList {
 public:
  // Start-up: the list of the named file. A failed read says why (except for a file
  // that cannot be opened) and leaves the name empty; the list keeps what was read.
  void LoadTrainNumbers(const QString& fileName);
  // Reads a file; on success its entries and name replace the list's, modified cleared.
  bool Load(const QString& fileName);
  // Writes to the file name, the old file kept as name.BAK.
  bool Save();
  bool SaveTo(const QString& fileName);
  // The question at exit; true when the program may end. Yes saves (asking for a name
  // when the list has none); a save that fails keeps the program open.
  bool AskSaveTrainNumbers();

  dialogs::ItemCollection items;
  QString fileName;
  bool modified = false;
};

// Reads or writes a train-number file as the list dialog keeps its entries.
bool ReadTrainNumberFile(const QString& fileName, dialogs::ItemCollection& items);
bool WriteTrainNumberFile(const QString& fileName, const dialogs::ItemCollection& items);

}  // namespace taviro
