// The generic list dialog: its copy of the caller's entries, the sorted and the
// appendable list, the buttons and the list file.
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/stream.h"
#include "platform/ui.h"
#include "shared/dialogs/list_dialog.h"

using dialogs::ItemCollection;
using dialogs::ListDialog;
using dialogs::ListItem;

namespace {

// A text entry whose edit dialog answers from a script.
class TextItem : public ListItem, public platform::Streamable {
 public:
  // Both statics are shared by every TextItem, including the clones a dialog makes, so a test can
  // script the edit of an entry it holds no pointer to.
  static inline int nextAnswer = 1;
  static inline QString nextText;

  explicit TextItem(QString text = {}) : text_(std::move(text)) {}
  // The return value 1 stands for OK and takes over nextText; with another value such as 2 the
  // text stays as it was, which is how a cancelled edit looks to the dialog.
  int EditItem(QWidget*) override {
    if (nextAnswer == 1) text_ = nextText;
    return nextAnswer;
  }
  QString ItemText() const override { return text_; }
  // The clone is a separate object with the same text. Edits in a dialog would reach the caller's
  // entry if the two shared state.
  std::unique_ptr<ListItem> CloneItem() const override { return std::make_unique<TextItem>(text_); }
  uint16_t StreamType() const override { return 77; }
  void Write(platform::OutStream& out) const override { out.PutString(text_.toLatin1()); }
  // Reads the one string that Write puts out, in the same Latin-1 encoding. The stream state is
  // returned so that a cut file is reported as a failed read.
  bool Read(platform::InStream& in) override {
    text_ = QString::fromLatin1(in.GetString());
    return in.Ok();
  }

 private:
  QString text_;
};

// Takes plain C strings because the elements of an initializer_list are const, and a unique_ptr
// could not be moved out of one.
ItemCollection Items(std::initializer_list<const char*> texts) {
  ItemCollection items;
  for (const char* t : texts)
    items.push_back(std::make_unique<TextItem>(QString::fromUtf8(t)));
  return items;
}

// Reads the rows of the widget, not the entries behind them. The empty last line of an unsorted
// list is therefore part of the result, while Count() leaves it out.
QStringList Lines(const ListDialog& dialog) {
  QStringList lines;
  for (int i = 0; i < dialog.List()->count(); ++i)
    lines << dialog.List()->item(i)->text();
  return lines;
}

QStringList Texts(const ItemCollection& items) {
  QStringList texts;
  for (const auto& item : items)
    texts << item->ItemText();
  return texts;
}

// Counts the calls of the ListChanged hook, so a test can tell a refused or cancelled action from
// one that altered the list.
class CountingDialog : public ListDialog {
 public:
  using ListDialog::ListDialog;
  int changes = 0;

 protected:
  void ListChanged() override { ++changes; }
};

constexpr unsigned kAll = ListDialog::Delete | ListDialog::Edit | ListDialog::Save | ListDialog::SaveAs;

}  // namespace

class ListDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init() before each test function. Without the reset, an answer of 2 or a text
  // left by one test would steer the edits of the next.
  void init() {
    TextItem::nextAnswer = 1;
    TextItem::nextText.clear();
  }

  void buttonsAreMadeOnRequestAndEnabledOnlyWithEntries() {
    ItemCollection none;
    ListDialog empty(nullptr, QStringLiteral("ZUGLISTE"), QStringLiteral("TAVIRO.HLP"), 6010,
                     ListDialog::Delete | ListDialog::Save, true, none);
    // The ids follow the flags: 113 is Delete, 114 Edit, 115 Save and 116 SaveAs. A button that
    // was not asked for is not created, and Button() then gives null.
    QVERIFY(empty.Button(113));
    QVERIFY(empty.Button(115));
    QVERIFY(!empty.Button(114));
    QVERIFY(!empty.Button(116));
    QVERIFY(!empty.Button(113)->isEnabled());
    QVERIFY(!empty.Button(115)->isEnabled());
    QVERIFY(empty.InsertItem(std::make_unique<TextItem>(QStringLiteral("IC 1"))));
    QVERIFY(empty.Button(113)->isEnabled());
    QVERIFY(empty.Button(115)->isEnabled());
    QCOMPARE(empty.Button(116 - 3)->text(), QStringLiteral("&Löschen"));
    // No Select() comes before this call, so it relies on the insert having selected its new
    // entry.
    empty.DeleteSelected();
    QCOMPARE(empty.Count(), 0);
    QVERIFY(!empty.Button(113)->isEnabled());

    ItemCollection some = Items({"a"});
    ListDialog full(nullptr, QStringLiteral("X"), QString(), 0, kAll, true, some);
    QCOMPARE(full.Button(114)->text(), QStringLiteral("&Bearbeiten..."));
    QCOMPARE(full.Button(116)->text(), QStringLiteral("Speichern &unter..."));
    for (int id : {113, 114, 115, 116})
      QVERIFY(full.Button(id)->isEnabled());
    QCOMPARE(full.List()->objectName(), QStringLiteral("id110"));
  }

  void unsortedListInsertsBeforeTheSelectionAndAppendsAtTheEmptyLine() {
    ItemCollection caller = Items({"b", "d"});
    CountingDialog dialog(nullptr, QStringLiteral("X"), QString(), 0, kAll, false, caller);
    QCOMPARE(Lines(dialog), (QStringList{"b", "d", ""}));
    // Row -1 clears the selection. From "b", "d" the inserts then give "a", "b", "d", next "c" at
    // row 2 in front of "d", and last "e" at row 4, where the empty line was.
    dialog.List()->setCurrentRow(-1);
    dialog.InsertItem(std::make_unique<TextItem>(QStringLiteral("a")));  // nothing selected: top
    dialog.Select(2);
    dialog.InsertItem(std::make_unique<TextItem>(QStringLiteral("c")));  // before "d"
    QCOMPARE(dialog.Selection(), 2);
    dialog.Select(4);  // the empty line
    dialog.InsertItem(std::make_unique<TextItem>(QStringLiteral("e")));
    QCOMPARE(Lines(dialog), (QStringList{"a", "b", "c", "d", "e", ""}));
    QCOMPARE(dialog.Selection(), 4);
    QCOMPARE(dialog.changes, 3);
    // An entry without text is refused: the result is false, and neither the count nor the change
    // counter moves.
    QVERIFY(!dialog.InsertItem(std::make_unique<TextItem>(QString())));
    QCOMPARE(dialog.Count(), 5);
    QCOMPARE(dialog.changes, 3);

    // Edit and delete do nothing on the empty line.
    dialog.Select(5);
    TextItem::nextText = QStringLiteral("x");
    dialog.EditSelected();
    dialog.DeleteSelected();
    QCOMPARE(dialog.Count(), 5);
    QCOMPARE(dialog.changes, 3);
    // Row i of the widget has to show entry i. Selection and item access use the same index, so a
    // shift between the two would edit or delete the wrong entry.
    for (int i = 0; i < dialog.Count(); ++i)
      QCOMPARE(dialog.Item(i)->ItemText(), Lines(dialog)[i]);
  }

  void sortedListKeepsOrderThroughInsertAndEdit() {
    ItemCollection caller;
    CountingDialog dialog(nullptr, QStringLiteral("ZUGLISTE"), QString(), 0, kAll, true, caller);
    // The expected order ignores case, since by character code "ICE 5" would come before "b 3".
    // The second "b 3" is kept, so equal texts are allowed.
    for (const char* t : {"ICE 5", "b 3", "A 2", "b 3"})
      dialog.InsertItem(std::make_unique<TextItem>(t));
    QCOMPARE(Lines(dialog), (QStringList{"A 2", "b 3", "b 3", "ICE 5"}));  // no empty line when sorted
    dialog.Select(0);
    // The edit turns "A 2" at row 0 into "Z 9", which belongs at the end. The entry moves to row 3
    // and the selection goes with it.
    TextItem::nextText = QStringLiteral("Z 9");
    dialog.EditSelected();
    QCOMPARE(Lines(dialog), (QStringList{"b 3", "b 3", "ICE 5", "Z 9"}));
    QCOMPARE(dialog.Selection(), 3);
    QCOMPARE(dialog.Item(3)->ItemText(), QStringLiteral("Z 9"));
    // The counter is compared with this snapshot, so the test does not fix how many notifications
    // a moving edit sends.
    const int before = dialog.changes;

    TextItem::nextAnswer = 2;  // Cancel in the item's dialog: nothing changes
    dialog.EditSelected();
    QCOMPARE(dialog.changes, before);

    TextItem::nextAnswer = 1;  // OK with an empty text deletes the entry
    TextItem::nextText.clear();
    // Row 1 is the second "b 3". Once it is gone, the selection stays on row 1, which now holds
    // "ICE 5".
    dialog.Select(1);
    dialog.EditSelected();
    QCOMPARE(Lines(dialog), (QStringList{"b 3", "ICE 5", "Z 9"}));
    QCOMPARE(dialog.Selection(), 1);
    QVERIFY(dialog.changes > before);
  }

  void deleteSelectsTheNextOrTheLastEntry() {
    ItemCollection caller = Items({"a", "b", "c"});
    ListDialog dialog(nullptr, QStringLiteral("X"), QString(), 0, kAll, true, caller);
    dialog.Select(1);
    dialog.Button(113)->click();
    QCOMPARE(Lines(dialog), (QStringList{"a", "c"}));
    QCOMPARE(dialog.Selection(), 1);
    // "c" at row 1 is the last entry, so no next one can move up and the selection falls back to
    // row 0.
    dialog.DeleteSelected();
    QCOMPARE(dialog.Selection(), 0);
    QCOMPARE(dialog.Item(0)->ItemText(), QStringLiteral("a"));
  }

  void okHandsTheCopyBackAndCancelLeavesTheCallerAlone() {
    ItemCollection caller = Items({"a", "b"});
    // The address is kept as well as the text, because a caller entry replaced by an equal copy
    // would pass a comparison of texts alone.
    const ListItem* original = caller[0].get();
    {
      ListDialog dialog(nullptr, QStringLiteral("X"), QString(), 0, kAll, true, caller);
      dialog.Select(0);
      TextItem::nextText = QStringLiteral("c");
      dialog.EditSelected();  // edits the dialog's copy, not the caller's entry
      dialog.show();
      // Controls carry the object name "id" plus their number; id2 is Cancel and id1 is OK. The
      // inner block also destroys the dialog before the caller is checked.
      dialog.findChild<QPushButton*>(QStringLiteral("id2"))->click();
    }
    QCOMPARE(Texts(caller), (QStringList{"a", "b"}));
    QCOMPARE(caller[0].get(), original);

    ListDialog dialog(nullptr, QStringLiteral("X"), QString(), 0, kAll, true, caller);
    // "aa" sorts between "a" and "b" and is selected, so ChosenIndex() gives 1, which is also its
    // place in the caller's collection after OK.
    dialog.InsertItem(std::make_unique<TextItem>(QStringLiteral("aa")));
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("id1"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(Texts(caller), (QStringList{"a", "aa", "b"}));
    QCOMPARE(dialog.ChosenIndex(), 1);
  }

  void listFileRoundTripAndADamagedFileKeepsTheEntries() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zuege.zgl"));
    platform::TypeRegistry registry;
    // The number has to equal TextItem::StreamType(), as the registry uses it to pick the factory
    // for an entry read from the file.
    registry.Register(77, [] { return std::make_unique<TextItem>(); });

    ItemCollection caller = Items({"IC 1", "RE 7"});
    ListDialog writer(nullptr, QStringLiteral("X"), QString(), 0, kAll, true, caller);
    QVERIFY(writer.SaveList(file, "Zugnummern", "1.0", "Zugnummern_EOF"));

    ItemCollection none;
    ListDialog reader(nullptr, QStringLiteral("X"), QString(), 0, kAll, false, none);
    // This entry must be gone after loading: LoadList replaces the list and does not append to it.
    reader.InsertItem(std::make_unique<TextItem>(QStringLiteral("alt")));
    QByteArray version;
    QVERIFY(reader.LoadList(file, "Zugnummern", &version, "Zugnummern_EOF", registry));
    QCOMPARE(version, QByteArray("1.0"));
    QCOMPARE(Lines(reader), (QStringList{"IC 1", "RE 7", ""}));
    QCOMPARE(reader.Selection(), 0);
    QVERIFY(reader.Button(113)->isEnabled());

    // A file of another kind is refused with its message; the dialog keeps what it showed.
    QVERIFY(!reader.LoadList(file, "Andere", &version, "Andere_EOF", registry));
    // One box in total also shows that the successful load before it reported nothing.
    QCOMPARE(ui.Boxes().size(), size_t(1));
    QCOMPARE(ui.Boxes()[0].text, QStringLiteral("Falscher Dateityp!"));
    QCOMPARE(Lines(reader), (QStringList{"IC 1", "RE 7", ""}));
    QCOMPARE(reader.Count(), 2);
  }
};

QTEST_MAIN(ListDialogTest)
#include "list_dialog_test.moc"
