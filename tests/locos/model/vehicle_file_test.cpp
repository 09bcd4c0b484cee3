// The vehicle file against committed fixtures of every version (see
// fixtures/make_fixtures.py for what each holds), byte-exact writing, the
// printable list, damaged files, and saving and changing files on disk.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "locos/model/send_queue.h"
#include "locos/model/vehicle.h"
#include "locos/model/vehicle_file.h"
#include "locos/model/vehicle_list.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "recording_output.h"
#include "tests/support/full_disk.h"

namespace morant {
namespace {

// Uses EXPECT because an ASSERT macro can't stand in a function that returns a value. If the
// fixture can't be opened, the test goes on with empty bytes, so the open failure is the first
// message and the later mismatches follow from it.
QByteArray Fixture(const char* name) {
  QFile file(QStringLiteral(TAVIRO_TEST_DATA "/fixtures/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// Gives the path instead of the bytes, for Copy() in the disk tests, which needs a source file to
// copy.
QString FixturePath(const char* name) {
  return QStringLiteral(TAVIRO_TEST_DATA "/fixtures/") + QLatin1String(name);
}

// Fetches vehicle i as class T. The failure is reported by EXPECT, so a wrong class still comes
// back as a null pointer and the caller's next access to a field would crash; callers check the
// result code or the count before they use it. A class derived from T passes the cast too, so
// where the exact class matters the tests compare StreamType().
template <typename T>
T* As(const VehicleList& list, int i) {
  auto* v = dynamic_cast<T*>(list.At(i));
  EXPECT_NE(v, nullptr) << "vehicle " << i;
  return v;
}

// Replaces whatever the file held, since WriteOnly truncates. The destructor of QFile flushes and
// closes it on return, so the bytes are on disk before the code under test opens the same path. A
// failed ASSERT leaves this helper but not the calling test.
void WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

// A file that can't be opened reads as empty bytes. The tests compare with contents that aren't
// empty, so a file lost by a save still fails them.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The fields that version 1.1 lacks must come out with defined values: symbol 1, no hardware
// delay. The version text is handed back with its padding, 16 characters in all.
TEST(VehicleFileRead, OldestVersionHasNoSymbolsSpeedsOrHardwareDelay) {
  VehicleList list;
  QByteArray version;
  // The 100 is the largest number of vehicles this read may take in. ASSERT stops the test here,
  // because the lines below reach into the list by index.
  ASSERT_EQ(ReadVehicles(Fixture("moravel11.dat"), list, 100, &version), LoadResult::Success);
  EXPECT_EQ(version, "MORAVEL 1.1     ");
  ASSERT_EQ(list.Count(), 3);
  auto* delta = As<DeltaLoco>(list, 0);
  EXPECT_EQ(delta->name, "Rangierlok");
  EXPECT_EQ(delta->address, 12);
  EXPECT_EQ(delta->acceleration, 3);
  auto* loco = As<FunctionLoco>(list, 1);
  EXPECT_EQ(loco->auxBit, 16);
  EXPECT_EQ(loco->acceleration, 5);
  EXPECT_FALSE(loco->hardwareDelay);
  auto* car = As<FunctionCar>(list, 2);
  // 69 is 64 + 4 + 1: the base of 64 that the function commands share, plus the bits of the
  // functions that are on.
  EXPECT_EQ(car->functions.CommandValue(), 69);
  EXPECT_EQ(car->functions.names[3], "Horn    ");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(list.At(i)->symbol, 1) << i;  // even the function car
  // Appending a vehicle marks a list as modified, so the reader has to clear that mark after it
  // has filled the list. Otherwise a file just opened would ask to be saved.
  EXPECT_FALSE(list.IsModified());
}

TEST(VehicleFileRead, LaterVersionsAddSymbolThenHardwareDelay) {
  VehicleList list;
  ASSERT_EQ(ReadVehicles(Fixture("moravel12.dat"), list, 100), LoadResult::Success);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(0)->symbol, 20);
  EXPECT_EQ(As<FunctionLoco>(list, 1)->symbol, 104);
  auto* multi = As<MultiFunctionLoco>(list, 2);
  EXPECT_EQ(multi->symbol, 141);
  EXPECT_EQ(multi->auxBit, 16);
  // Written as a sum to show the parts: 64 is the base of the command, 2 and 8 are the bits of two
  // functions, together 74.
  EXPECT_EQ(multi->functions.CommandValue(), 64 + 2 + 8);
  EXPECT_EQ(multi->acceleration, 6);

  // The same list is used again on purpose. Reading replaces its contents, so the count becomes 2
  // and not 5, and the vehicles have to be fetched anew instead of through the pointers taken
  // above.
  ASSERT_EQ(ReadVehicles(Fixture("moravel13.dat"), list, 100), LoadResult::Success);
  ASSERT_EQ(list.Count(), 2);
  auto* loco = As<FunctionLoco>(list, 0);
  EXPECT_TRUE(loco->hardwareDelay);
  EXPECT_EQ(loco->targetSpeed, 0);
  EXPECT_EQ(loco->acceleration, 7);
  EXPECT_EQ(loco->symbol, 67);
  auto* multi13 = As<MultiFunctionLoco>(list, 1);
  EXPECT_TRUE(multi13->hardwareDelay);
  EXPECT_EQ(multi13->auxName, "Fernl.  ");
  EXPECT_EQ(multi13->acceleration, 10);
}

TEST(VehicleFileRead, OwnVersionStoresSpeedsAndReadsBackByteForByte) {
  // The raw bytes are kept because they serve twice: as the input here and as the expected output
  // of WriteVehicles below.
  const QByteArray bytes = Fixture("morant13.dat");
  VehicleList list;
  ASSERT_EQ(ReadVehicles(bytes, list, 100), LoadResult::Success);
  ASSERT_EQ(list.Count(), 5);
  auto* delta = As<DeltaLoco>(list, 0);
  // The literal is split after \x94 because a hex escape takes in as many hex digits as follow,
  // and the f would count as one. The byte 0x94 is the ö of code page 850, the form in which names
  // are held in the vehicle.
  EXPECT_EQ(delta->name,
            "K\x94"
            "f II          ");
  // The stored speed becomes the target, while the current speed starts at 0. A loco therefore
  // stands after loading and is brought up to the target step by step by the send queue.
  EXPECT_EQ(delta->targetSpeed, 4);
  EXPECT_EQ(delta->currentSpeed, 0);
  // The same starting value that a newly made loco has, so reading a file leaves no trace of an
  // earlier sending time.
  EXPECT_EQ(delta->lastSendTime, -2000);
  auto* loco = As<FunctionLoco>(list, 1);
  EXPECT_EQ(loco->targetSpeed, 6);
  EXPECT_TRUE(loco->hardwareDelay);
  EXPECT_EQ(As<FunctionCar>(list, 2)->symbol, 57);
  EXPECT_EQ(As<MultiFunctionLoco>(list, 3)->symbol, 140);
  // The plain base class can stand in a file as well. It is compared by its stream type, because a
  // cast to Vehicle would succeed for any of the classes.
  EXPECT_EQ(list.At(4)->StreamType(), kTypeVehicle);
  EXPECT_EQ(list.At(4)->address, 80);

  // With true the stored speeds are written too. Reading and writing must cancel out exactly: a
  // header of 22 bytes, records of 24, 35, 62, 74 and 22 bytes and 2 bytes at the end make 241
  // bytes.
  EXPECT_EQ(WriteVehicles(list, true), bytes);
  // Without SpeedStore every stored speed is 0 and nothing else changes.
  QByteArray withoutSpeeds = bytes;
  // The first 22 skips the file header, the second is the offset of the speed byte within the
  // record. The next line adds the 24 bytes of the DELTA record to reach the same offset in the
  // second one.
  withoutSpeeds[22 + 22] = 0;       // the DELTA loco's speed byte
  withoutSpeeds[22 + 24 + 22] = 0;  // the loco's speed byte
  EXPECT_EQ(WriteVehicles(list, false), withoutSpeeds);
}

// The record sizes are fixed by the file format. A field added to a class or written with another
// width shows up here as a wrong size before it makes existing files unreadable.
TEST(VehicleFileWrite, RecordSizesAndHeaderCount) {
  for (uint16_t type :
       {kTypeVehicle, kTypeDeltaLoco, kTypeFunctionLoco, kTypeFunctionCar, kTypeMultiFunctionLoco}) {
    VehicleList one;
    one.Append(CreateDefaultVehicle(type));
    // What remains after the header of 22 bytes and the 2 bytes behind the last record is the one
    // record. For a DELTA loco the file has 48 bytes and the record 24.
    const int size = WriteVehicles(one, true).size() - 22 - 2;
    // The base record takes 22 bytes, and the other classes add their own fields to it. A function
    // car needs 62, a loco with one function 35 and one with 1+4 functions 74.
    const int expected = type == kTypeVehicle        ? 22
                         : type == kTypeDeltaLoco    ? 24
                         : type == kTypeFunctionLoco ? 35
                         : type == kTypeFunctionCar  ? 62
                                                     : 74;
    EXPECT_EQ(size, expected) << type;
  }
  // 300 vehicles are more than one byte can count, which makes the low byte of the count differ
  // from the real number.
  VehicleList many;
  for (int i = 0; i < 300; ++i)
    many.Append(std::make_unique<DeltaLoco>());
  const QByteArray data = WriteVehicles(many, false);
  // 300 - 256 = 44, the low byte of the count. The cast is needed because char may be signed and
  // would then turn values from 128 up negative.
  EXPECT_EQ(static_cast<uint8_t>(data[19]), 44);
  VehicleList back;
  // All 300 come back, so the reader doesn't stop at the 44 of that single byte.
  EXPECT_EQ(ReadVehicles(data, back, 300), LoadResult::Success);
  EXPECT_EQ(back.Count(), 300);
  // The limit cuts the reading short at 100 vehicles. These stay in the list and the result says
  // Incomplete, not Error. The 300 of the read before are replaced, not added to.
  EXPECT_EQ(ReadVehicles(data, back, 100), LoadResult::Incomplete);
  EXPECT_EQ(back.Count(), 100);
}

TEST(VehicleFileRead, DamagedFilesGiveTheirResultAndKeepWhatWasRead) {
  // A count of -1 means that the target list must not have been touched; any other value is the
  // number of vehicles read before the damage was met.
  struct Row {
    const char* file;
    LoadResult result;
    int count;
  };
  const Row rows[] = {
      {"header_only.dat", LoadResult::NoVehicleInformation, 0},
      {"delta_first.dat", LoadResult::NoVehicleData, -1},
      {"lower_case_version.dat", LoadResult::NoVehicleData, -1},
      {"no_end_marker.dat", LoadResult::Error, 2},
      {"unknown_type.dat", LoadResult::Error, 1},
  };
  for (const Row& row : rows) {
    VehicleList list;
    // Puts one vehicle in the list beforehand, so that a list left alone (1 vehicle) can be told
    // from one emptied by a read with a valid header (0 vehicles).
    list.Append(std::make_unique<FunctionCar>());
    EXPECT_EQ(ReadVehicles(Fixture(row.file), list, 100), row.result) << row.file;
    // Without a valid header the target list is left as it was.
    EXPECT_EQ(list.Count(), row.count < 0 ? 1 : row.count) << row.file;
  }
  VehicleList list;
  // No bytes at all are treated like a file with a wrong header, not like a list without vehicles.
  EXPECT_EQ(ReadVehicles(QByteArray(), list, 100), LoadResult::NoVehicleData);
}

// Tries each length from 0 up to one byte less than the whole file, so that a cut falls inside the
// header, inside each kind of record, between records and inside the end marker.
TEST(VehicleFileRead, EveryTruncationIsHandled) {
  const QByteArray bytes = Fixture("morant13.dat");
  for (int size = 0; size < bytes.size(); ++size) {
    VehicleList list;
    const LoadResult result = ReadVehicles(bytes.left(size), list, 100);
    // 22 bytes are the complete header. With 21 or fewer the file isn't recognised as a vehicle
    // file, from 22 on it is one that ends too early.
    if (size < 22) {
      EXPECT_EQ(result, LoadResult::NoVehicleData) << size;
    } else {
      // This holds for a cut between two records too: the first 46 bytes contain the header and
      // one whole record of 24, but no end marker, which makes them an error as well.
      EXPECT_EQ(result, LoadResult::Error) << size;
    }
    // A record cut short stays, with its defaults behind the cut.
    for (int i = 0; i < list.Count(); ++i) {
      if (auto* loco = dynamic_cast<DeltaLoco*>(list.At(i))) {
        // An acceleration of 0 is outside the allowed range. A loco whose record ended before this
        // field must keep the default of its class and not a 0 from bytes that were never read.
        EXPECT_GE(loco->acceleration, 1) << size;
      }
    }
  }
  VehicleList list;
  // Takes the header, the whole DELTA record and 10 bytes of the loco's record, enough for its
  // type but not for its full name.
  ReadVehicles(bytes.left(22 + 24 + 10), list, 100);  // into the second record's name
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(1)->StreamType(), kTypeFunctionLoco);
  // A name that was cut is dropped as a whole; its first characters don't stay behind. The fields
  // after it keep their defaults, as the auxiliary name in the next line shows.
  EXPECT_EQ(list.At(1)->name, QByteArray());
  EXPECT_EQ(As<FunctionLoco>(list, 1)->auxName, "Licht   ");
}

TEST(VehicleFileRead, ValuesNoCommandMayCarryAreBroughtIntoRange) {
  VehicleList list;
  // Values out of range are corrected while reading and don't count as an error: the file loads
  // with Success and no one is told.
  ASSERT_EQ(ReadVehicles(Fixture("damaged_values.dat"), list, 100), LoadResult::Success);
  auto* loco = As<FunctionLoco>(list, 0);
  // 14 is the highest speed step, so a larger stored speed ends up there.
  EXPECT_EQ(loco->targetSpeed, 14);
  EXPECT_EQ(loco->auxBit, 16);
  EXPECT_TRUE(loco->hardwareDelay);
  EXPECT_EQ(As<FunctionCar>(list, 1)->functions.CommandValue(), 65);
  // An acceleration of 0 would send every step at once, 255 one step every 25 seconds.
  EXPECT_EQ(loco->acceleration, 3);
  // The two ends of the range are checked on different vehicles, this one at the lower limit and
  // the next one at the upper.
  EXPECT_EQ(As<DeltaLoco>(list, 2)->acceleration, kMinAcceleration);
  EXPECT_EQ(As<MultiFunctionLoco>(list, 3)->acceleration, kMaxAcceleration);
}

TEST(PrintableListTest, SortedDistinctLinesWithTheirCount) {
  VehicleList list;
  // Two of the three cars have the same address, name and type and so give the same line. Expected
  // are two lines, with address 3 in front of 12 although it was added later.
  for (int a : {12, 3, 12}) {
    auto car = std::make_unique<FunctionCar>();
    car->address = static_cast<uint8_t>(a);
    car->name = "Kran            ";
    list.Append(std::move(car));
  }
  // The path is used for the title only. PrintableList returns the text and creates no file, so
  // the folder need not exist.
  const QString path = QStringLiteral("/tmp/LOK/FAHRZEUG.PRN");
  const QByteArray title = "In Datei /tmp/LOK/FAHRZEUG.PRN enthaltene Fahrzeuge";
  // The rule under the title is as long as the title, whatever the path. Lines end in CR LF, and
  // the address stands right-aligned in a column of 7.
  const QByteArray expected = title + "\r\n" + QByteArray(title.size(), '=') + "\r\n\r\n" +
                              "Dateiversion MORANT 1.3      \r\n"
                              "2 Fahrzeuge enthalten\r\n\r\n"
                              "Adresse  Name              Beschreibung\r\n"
                              "-------  ----------------  -------------------------------\r\n"
                              "      3  Kran              Funktionswagen (4 Funktionen)\r\n"
                              "     12  Kran              Funktionswagen (4 Funktionen)\r\n";
  EXPECT_EQ(PrintableList(list, path), expected);

  // With no vehicles the text ends after the sentence that says so: no count, no column headings.
  VehicleList empty;
  EXPECT_TRUE(
      PrintableList(empty, path).endsWith("Dateiversion MORANT 1.3      \r\nKeine Fahrzeuge enthalten\r\n"));
}

// The new extension replaces an existing one or is added where there is none. Only a dot in the
// last part of the path counts: the one in the folder /lok.d must not be taken for the start of an
// extension, or the list would land in another folder.
TEST(PrintableListTest, NameReplacesTheExtension) {
  EXPECT_EQ(PrintableListName(QStringLiteral("/lok/FAHRZEUG.DAT")), QStringLiteral("/lok/FAHRZEUG.PRN"));
  EXPECT_EQ(PrintableListName(QStringLiteral("/lok/FAHRZEUG")), QStringLiteral("/lok/FAHRZEUG.PRN"));
  EXPECT_EQ(PrintableListName(QStringLiteral("/lok.d/FAHRZEUG")), QStringLiteral("/lok.d/FAHRZEUG.PRN"));
}

// Common ground of the tests that touch the disk. GoogleTest builds a new object for each test, so
// each one starts with an empty temporary folder, a VehicleFile with its default settings and an
// empty queue, and the folder goes away with the object.
class VehicleFileDisk : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
  // A copy of a fixture in the temporary folder, so that saving never touches the fixtures.
  QString Copy(const char* fixture) const {
    const QString path = Path(fixture);
    // A file that is already there is left as it is. Calls with the same name thus return the same
    // file, and a test may write a file of its own, such as viele.dat, and have it handled like a
    // fixture.
    if (!QFileInfo::exists(path)) QFile::copy(FixturePath(fixture), path);
    return path;
  }
  QTemporaryDir dir;
  platform::ScriptedUi ui;
  // Declared after ui because it holds a reference to it. Members are destroyed in reverse order,
  // so it ends while ui still exists.
  platform::ScopedUi scoped{ui};
  VehicleFile file;
  SendQueue queue;
};

TEST_F(VehicleFileDisk, LoadShowsTheMessageOfItsResult) {
  // More vehicles than a load takes in: it stops there and says so.
  VehicleList many;
  // Runs up to and including the limit and so makes one vehicle more than a load accepts.
  for (int i = 0; i <= VehicleFile::kMaxVehicles; ++i)
    many.Append(std::make_unique<Vehicle>());
  WriteFile(Path("viele.dat"), WriteVehicles(many, false));
  // The text of a message is before + path + after, and kept is the number of vehicles that stay
  // in the list. The literals hold UTF-8, hence fromUtf8 when the message is put together.
  struct Row {
    const char* fixture;
    LoadResult result;
    const char* before;
    const char* after;
    int kept;
  };
  const Row rows[] = {
      {"header_only.dat", LoadResult::NoVehicleInformation, "Fahrzeugdatei ",
       " enthält keine Fahrzeuginformationen!", 0},
      {"delta_first.dat", LoadResult::NoVehicleData, "", " enthält keine Fahrzeugdaten!", 0},
      {"no_end_marker.dat", LoadResult::Error, "Fehler in Fahrzeugdatei ", "!", 2},
      {"viele.dat", LoadResult::Incomplete, "Fahrzeugdatei ", " konnte nicht vollständig geladen werden!",
       VehicleFile::kMaxVehicles},
  };
  for (const Row& row : rows) {
    ui.Clear();
    // Sets a name first, so that the check further down shows that the load has cleared it.
    // Without a name a later save can't write over a file that was read only in part.
    file.SetFileName(QStringLiteral("alt.dat"));
    VehicleList list;
    const QString name = Copy(row.fixture);
    EXPECT_EQ(file.Load(name, list, &queue), row.result);
    ASSERT_EQ(ui.Boxes().size(), 1u) << row.fixture;
    EXPECT_EQ(ui.Boxes()[0].text, QString::fromUtf8(row.before) + name + QString::fromUtf8(row.after));
    EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Loksteuerung"));
    // The mask takes the icon out of the style, so that the buttons and other flags don't enter
    // the comparison.
    EXPECT_EQ(ui.Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
    EXPECT_TRUE(file.FileName().isEmpty()) << row.fixture;
    EXPECT_EQ(list.Count(), row.kept) << row.fixture;
    // A list that was read in part doesn't count as changed by the user either.
    EXPECT_FALSE(list.IsModified());
  }
  EXPECT_TRUE(queue.IsEmpty());  // only a successful load sends the state

  ui.Clear();
  VehicleList list;
  // A file that can't be opened gives its own result and no message; telling the user is left to
  // the caller.
  EXPECT_EQ(file.Load(Path("fehlt.dat"), list, &queue), LoadResult::CannotOpen);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(VehicleFileDisk, SuccessfulLoadBringsTheLayoutToTheStoredState) {
  VehicleList list;
  // Copy returns the existing file on the second call, so this line and the next one name the same
  // path.
  ASSERT_EQ(file.Load(Copy("morant13.dat"), list, &queue), LoadResult::Success);
  EXPECT_EQ(file.FileName(), Copy("morant13.dat"));
  EXPECT_EQ(file.Version(), "MORANT 1.3      ");
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(queue.CountOf(list.At(0)), 5);  // speed 4: four steps up and once more
  // Stored speed 6: the steps 1 to 6 and the last one again make 7 entries.
  EXPECT_EQ(queue.CountOf(list.At(1)), 7);
  // A function car has no speed to climb to and sends its state once. So does the standing loco
  // below.
  EXPECT_EQ(queue.CountOf(list.At(2)), 1);
  EXPECT_EQ(queue.CountOf(list.At(3)), 1);

  // The loco stored at speed 6 (light on, address 4) ramps up and sends 6 once more.
  platform::ManualClock clock{50000};
  platform::ScopedClock scopedClock{clock};
  // Records what the queue sends. The clock is set by hand, so the 20 seconds of the loop pass
  // without waiting.
  test::RecordingOutput out;
  // Advances in steps of 10 until the queue is empty. The bound of 20000 ends the loop if the
  // queue never drains, and the comparison below then fails instead of the test hanging.
  for (int t = 0; t < 20000 && !queue.IsEmpty(); t += 10) {
    clock.Advance(10);
    queue.Serve(out, clock.TickCount());
  }
  std::vector<uint8_t> toLoco;
  // The other vehicles' commands come in between, so only the values sent to address 4 are
  // gathered; their order is kept.
  for (const test::Sent& s : out.sent) {
    if (s.address == 4) toLoco.push_back(s.value);
  }
  // A value is the speed plus 16 while the light is on: 16 + 1 = 17 up to 16 + 6 = 22, then 22
  // once more.
  EXPECT_EQ(toLoco, (std::vector<uint8_t>{17, 18, 19, 20, 21, 22, 22}));
}

TEST_F(VehicleFileDisk, SaveKeepsABackupAndWritesTheList) {
  const QString name = Path("FAHRZEUG.DAT");
  // Both the file and an earlier backup exist already. Saving has to move the present contents
  // into the backup and give up the older one.
  WriteFile(name, "old contents");
  WriteFile(Path("FAHRZEUG.BAK"), "older backup");
  VehicleList list;
  ASSERT_EQ(ReadVehicles(Fixture("morant13.dat"), list, 100), LoadResult::Success);
  // Marks a vehicle and not the list, to show that a save clears the vehicles' own marks too.
  list.At(0)->modified = true;
  // The fixture contains speeds. With this switch off they would be written as 0 and the file
  // would differ from it.
  file.speedStore = true;
  ASSERT_TRUE(file.Save(name, list));
  EXPECT_EQ(ReadFile(name), Fixture("morant13.dat"));
  EXPECT_EQ(ReadFile(Path("FAHRZEUG.BAK")), "old contents");
  EXPECT_FALSE(list.IsModified());
  const QByteArray prn = ReadFile(Path("FAHRZEUG.PRN"));
  // The title names the list file itself, with its absolute path in UTF-8, and not the vehicle
  // file.
  EXPECT_TRUE(prn.startsWith("In Datei " + QFileInfo(Path("FAHRZEUG.PRN")).absoluteFilePath().toUtf8() +
                             " enthaltene Fahrzeuge\r\n"));
  EXPECT_TRUE(prn.contains("5 Fahrzeuge enthalten\r\n"));
  EXPECT_TRUE(ui.Boxes().empty());
  // Without a name there is nothing to write to, and Save reports this with false.
  EXPECT_FALSE(file.Save(QString(), list));
}

TEST_F(VehicleFileDisk, FailedSaveLeavesTheOldFileAndSaysSo) {
  // The target's folder does not exist: nothing can be created there.
  const QString name = Path("fehlt/FAHRZEUG.DAT");
  VehicleList list;
  // Appending marks the list as modified. That mark must survive the failed save, or the user
  // could close the program and lose the changes unasked.
  list.Append(std::make_unique<DeltaLoco>());
  EXPECT_FALSE(file.Save(name, list));
  EXPECT_TRUE(list.IsModified());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text,
            QStringLiteral("Fahrzeugdatei ") + name + QStringLiteral(" konnte nicht gespeichert werden!"));
}

TEST_F(VehicleFileDisk, FailedSaveInAReadOnlyFolderKeepsTheUsersFile) {
  VehicleList list;
  list.Append(std::make_unique<DeltaLoco>());
  // The check relies on the system refusing to create files in the folder. Root isn't bound by the
  // permissions, so the save would succeed and the test would fail for no reason in the code.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  QDir().mkdir(Path("ro"));
  const QString kept = Path("ro/FAHRZEUG.DAT");
  WriteFile(kept, "user data");
  // Takes the right to write from the folder, not from the file: no new file can be created beside
  // the old one, though the old one by itself could still be written.
  QFile::setPermissions(Path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_FALSE(file.Save(kept, list));
  // Gives the right back before the last check, because the temporary folder can't remove its
  // contents without it.
  QFile::setPermissions(Path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(ReadFile(kept), "user data");
}

TEST_F(VehicleFileDisk, AWriteErrorKeepsTheOldFileAndTheChangesAndWritesNoList) {
  // 300 cars fail while writing, 10 only when the buffered rest goes out at the end
  // (where a plain commit would have put the cut file in the old one's place).
  for (int count : {300, 10}) {
    ui.Clear();
    const QString name = Path("FAHRZEUG.DAT");
    // Written while there is still room. This is what must be found unharmed after the failed
    // save.
    WriteFile(name, "user data");
    VehicleList list;
    for (int i = 0; i < count; ++i)
      list.Append(std::make_unique<FunctionCar>());
    // A full disk, as far as this process can tell: nothing beyond 100 bytes per file.
    testdisk::FullDisk disk(100);
    // From here to Lift() the limit is in force, with just the save in between. The checks and the
    // test's own output then run without it.
    ASSERT_TRUE(disk.Set());
    const bool saved = file.Save(name, list);
    disk.Lift();
    EXPECT_FALSE(saved) << count;
    EXPECT_EQ(ReadFile(name), "user data") << count;
    EXPECT_TRUE(list.IsModified()) << count;
    // The printable list describes what is in the vehicle file. After a failed save it would show
    // vehicles that the file doesn't hold, so it isn't written.
    EXPECT_FALSE(QFileInfo::exists(Path("FAHRZEUG.PRN"))) << count;
    ASSERT_EQ(ui.Boxes().size(), 1u) << count;
    EXPECT_EQ(ui.Boxes()[0].text,
              QStringLiteral("Fahrzeugdatei ") + name + QStringLiteral(" konnte nicht gespeichert werden!"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("FAHRZEUG.DAT")}) << count;
  }
}

TEST_F(VehicleFileDisk, AListThatCannotBeWrittenIsReportedAndTheVehiclesStaySaved) {
  const QString name = Path("FAHRZEUG.DAT");
  const QString prn = Path("FAHRZEUG.PRN");
  WriteFile(prn, "list of an earlier save");
  VehicleList list;
  for (int i = 1; i <= 10; ++i) {
    auto loco = std::make_unique<DeltaLoco>();
    // Different addresses keep the ten lines of the list apart, since equal lines are printed
    // once. At 60 characters a line they need more than the 400 bytes allowed, while the vehicle
    // file takes 22 + 10 * 24 + 2 = 264.
    loco->address = static_cast<uint8_t>(i);
    list.Append(std::move(loco));
  }
  // Room for the vehicle file (264 bytes) but not for the list beside it.
  testdisk::FullDisk disk(400);
  ASSERT_TRUE(disk.Set());
  const bool saved = file.Save(name, list);
  disk.Lift();

  // The vehicles are what counts: with their file written, the save is a success and the mark is
  // cleared, even though the list failed.
  EXPECT_TRUE(saved);
  EXPECT_EQ(ReadFile(name), WriteVehicles(list, false));
  EXPECT_FALSE(list.IsModified());
  // The old list stays whole and isn't cut or emptied, which is what the message tells the user.
  EXPECT_EQ(ReadFile(prn), "list of an earlier save");
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("Fahrzeugliste ") + prn +
                                    QStringLiteral(" konnte nicht geschrieben werden!\n\rDie vorhandene "
                                                   "Liste zeigt noch den alten Stand."));
  EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Loksteuerung"));
}

// The three answers are run one after the other. Cancel leaves list, file name and disk as they
// were, No switches and drops the changes, Yes saves under the old name first and then switches.
TEST_F(VehicleFileDisk, ChangeFileAsksAboutChangesAndKeepsEverythingOnCancel) {
  const QString current = Path("alt.dat");
  const QString next = Path("neu.dat");
  WriteFile(next, Fixture("moravel12.dat"));
  struct Row {
    int answer;
    bool switched;
    bool savedOld;
  };
  const Row rows[] = {
      {platform::IDCANCEL, false, false}, {platform::IDNO, true, false}, {platform::IDYES, true, true}};
  for (const Row& row : rows) {
    // Starts each round without the old file, so that its presence afterwards proves that this
    // round has saved it.
    QFile::remove(current);
    ui.Clear();
    ui.Answer(row.answer);
    VehicleList list;
    list.Append(std::make_unique<FunctionCar>());  // modified by the insert
    file.SetFileName(current);
    // Counts the calls of the last callback. It must run once when the file is really switched and
    // not at all on Cancel, because the caller closes there what still belongs to the old list.
    int closed = 0;
    // The first callback stands for the file dialog: it gets the present name to show and returns
    // the chosen one.
    const bool switched = file.ChangeFile(
        list, &queue,
        [&](const QString& shown) {
          EXPECT_EQ(shown, current);
          return next;
        },
        [&] { ++closed; });
    EXPECT_EQ(switched, row.switched) << row.answer;
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              QStringLiteral("Sie haben die bisherige Fahrzeugliste verändert!\n\rÄnderungen in Datei ") +
                  current + QStringLiteral(" speichern?"));
    // Compares just the set of buttons. Cancel has to be offered, as it is the one answer that
    // keeps everything.
    EXPECT_EQ(ui.Boxes()[0].style & platform::MB_TYPEMASK, platform::MB_YESNOCANCEL);
    EXPECT_EQ(QFileInfo::exists(current), row.savedOld) << row.answer;
    EXPECT_EQ(closed, row.switched ? 1 : 0);
    // The new file holds 3 vehicles, the old list had 1.
    EXPECT_EQ(list.Count(), row.switched ? 3 : 1);
    EXPECT_EQ(file.FileName(), row.switched ? next : current);
    EXPECT_EQ(list.IsModified(), !row.switched);
  }
}

TEST_F(VehicleFileDisk, ChangeFileToAnEmptyFileKeepsTheCurrentList) {
  VehicleList list;
  list.Append(std::make_unique<FunctionCar>());
  file.SetFileName(Path("alt.dat"));
  // Here the current list survives. Load on the same file would empty it, so ChangeFile has to
  // find out that the new file has no vehicles before it gives up the old ones. The last callback
  // may be null.
  EXPECT_FALSE(file.ChangeFile(
      list, &queue, [&](const QString&) { return Copy("header_only.dat"); }, nullptr));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(file.FileName(), Path("alt.dat"));
  // Unmodified with FDatSave: saved first, then switched without a question.
  list.SetModified(false);
  // With this switch the old file is written on a change even if nothing was modified. The list
  // has never been on disk, so alt.dat comes into being by this save.
  file.saveOnChange = true;
  // Removes the messages of the first attempt, so that the check below sees those of the second
  // alone.
  ui.Clear();
  EXPECT_TRUE(file.ChangeFile(
      list, &queue, [&](const QString&) { return Copy("moravel11.dat"); }, nullptr));
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_TRUE(QFileInfo::exists(Path("alt.dat")));
  // The three vehicles of the 1.1 fixture replace the one car.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(file.Version(), "MORAVEL 1.1     ");
  // After an old file, the next file's header is read by its own version.
  EXPECT_TRUE(file.ChangeFile(
      list, &queue, [&](const QString&) { return Copy("morant13.dat"); }, nullptr));
  EXPECT_EQ(list.Count(), 5);
  // The symbol is a field that version 1.1 doesn't have. Reading 57 here shows that the version of
  // the file before no longer has an effect; otherwise the car would get the default 1.
  EXPECT_EQ(list.At(2)->symbol, 57);
}

TEST_F(VehicleFileDisk, ChangeFileToADamagedFileNeverSavesOverIt) {
  VehicleList list;
  list.Append(std::make_unique<FunctionCar>());
  // An unmodified list is given up without a question, which leaves the error message as the one
  // box of this test.
  list.SetModified(false);
  file.SetFileName(Path("alt.dat"));
  const QString damaged = Copy("no_end_marker.dat");
  // Kept to show at the end that neither the change nor the attempted save has altered the damaged
  // file.
  const QByteArray before = ReadFile(damaged);
  // The change counts as done in spite of the damage: two vehicles could be read, and they take
  // the place of the old list.
  EXPECT_TRUE(file.ChangeFile(
      list, &queue, [&](const QString&) { return damaged; }, nullptr));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("Fehler in Fahrzeugdatei ") + damaged + QStringLiteral("!"));
  // What could be read is there, but a later save must ask for a name.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(file.FileName().isEmpty());
  // The state of a list read in part isn't sent to the layout.
  EXPECT_TRUE(queue.IsEmpty());
  // This form of Save uses the remembered name. That name is empty after the damaged file, so it
  // returns false and writes nothing.
  EXPECT_FALSE(file.Save(list));
  EXPECT_EQ(ReadFile(damaged), before);
}

}  // namespace
}  // namespace morant
