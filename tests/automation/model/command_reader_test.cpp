// The reader of command files: every lexical rule, number and keyword rule, every
// error with its line, and the messages of a load, against one table of files.
#include <QFile>
#include <QTemporaryDir>

#include "automation/model/command_reader.h"
#include "automation_fixture.h"

namespace automation_tests {
namespace {

using taviro::ArticleCondition;
using taviro::ContactCondition;
using taviro::HaltAction;
using taviro::MessageAction;
using taviro::SwitchAction;

// A command written back compactly: "K1,3" contact, "A12=0" article condition, a
// leading "!" for negated ones; "S14=0+5000" switching with its delay, "M'text'",
// "HALT"; commands separated by " / ".
std::string Describe(const taviro::AutomationCommand& command) {
  // Parts are joined by single blanks; the lambda captures out by reference and puts the blank in
  // front of each part but the first, so a command with nothing to show gives an empty string.
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  // Conditions are written before actions wherever they stood in the file, so the mixed order of
  // "NICHT K(1,1) NOT (30 ROT) K(1,2) (31 ROT)." comes out as "!K1,1 !K1,2 S30=0+0 S31=0+0". Order
  // within each of the two lists is kept and therefore tested.
  for (const auto& c : command.conditions) {
    const std::string bang = c->negated ? "!" : "";
    // The kind is found by trying casts. A condition of a type not listed here would add nothing,
    // so a new type needs its own branch or the comparison would miss it.
    if (auto* k = dynamic_cast<const ContactCondition*>(c.get()))
      add(bang + "K" + std::to_string(k->decoder) + "," + std::to_string(k->contact));
    if (auto* a = dynamic_cast<const ArticleCondition*>(c.get()))
      add(bang + "A" + std::to_string(a->address) + "=" + std::to_string(a->position));
  }
  for (const auto& a : command.actions) {
    // The delay is in milliseconds and belongs to the single action: after PAUSE(3) a switching of
    // 30 to position 1 reads "S30=1+3000", while one in front of the pause keeps "+0".
    if (auto* s = dynamic_cast<const SwitchAction*>(a.get()))
      add("S" + std::to_string(s->address) + "=" + std::to_string(s->position) + "+" +
          std::to_string(s->delay));
    // Text() gives a QString and toStdString turns it into UTF-8, so messages from an ANSI file
    // and from a UTF-8 file are compared with the same literal.
    if (auto* m = dynamic_cast<const MessageAction*>(a.get())) add("M'" + m->Text().toStdString() + "'");
    if (dynamic_cast<const HaltAction*>(a.get())) add("HALT");
  }
  return out;
}

// The commands of a whole file, in the order read. A failed read and a file whose commands were
// all dropped both give an empty string, so the caller has to check errorCode as well.
std::string Describe(const taviro::ReadResult& result) {
  std::string out;
  for (const auto& command : result.commands)
    out += (out.empty() ? "" : " / ") + Describe(*command);
  return out;
}

// One row of the table. With error 0 the commands are compared and line and text are ignored; with
// another code it is the other way round, and commands stays "". The rows are aggregates, so the
// order of the fields is the order of the values in them.
struct Case {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores.
  const char* name;
  QByteArray file;
  std::string commands;   // expected when the file reads without error
  int error = 0;          // else the code,
  int line = 0;           // the line,
  // Left empty when the message is to come from CommandFileErrorText(error). The article texts
  // start with a line break that belongs to the expected message.
  const char* text = "";  // and the reader's own text (16005, 16015, 16099)
};

// Articles: two-way turnouts at 12 and 14, a two-aspect signal at 16, a three-aspect
// signal at 17, a blocking signal at 18, a relay at 19. Address 30 has none: its
// keywords come from the table, and the file is read with the warning.
const Case kCases[] = {
    // numbers
    {"oneNumberIsDecoderAndContact", "K(5) (30 ROT).", "K5,5 S30=0+0"},
    {"decoderAbove15", "K(16,1) (30 ROT).", "", 16021, 1},
    {"contactAbove16", "K(1,17) (30 ROT).", "", 16025, 1},
    {"decoderZero", "K(0,1) (30 ROT).", "", 16021, 1},
    {"contactOpenAtTheEnd", "(30 ROT) K(1,2", "", 16027, 1},
    {"noDecoder", "K() (30 ROT).", "", 16022, 1},
    {"noContact", "K(1,) (30 ROT).", "", 16026, 1},
    {"contactWithoutOpening", "K 1,1) (30 ROT).", "", 16016, 1},
    {"conditionAtTheEnd", "(30 ROT) K", "", 16016, 1},
    {"secondOpening", "K(1,2(3) (30 ROT).", "", 16017, 1},
    // article conditions and switching actions
    {"addressRunsIntoKeyword", "W(12LINKS) K(1,1) (30 ROT).", "A12=0 K1,1 S30=0+0"},
    {"blankAndCommaAndCase", "w(12,links) s(12 Rechts) R(14 LINKS) K(1,1) (30 ROT).",
     "A12=0 A12=1 A14=0 K1,1 S30=0+0"},
    {"wordsInFrontOfParentheses", "Kontakt(1,1) Weiche(12 LINKS) Signal(14 RECHTS) (30 ROT).",
     "K1,1 A12=0 A14=1 S30=0+0"},
    {"articleAskedForItsKeyword", "K(1,1) (12 RECHTS) (14 links).", "K1,1 S12=1+0 S14=0+0"},
    {"greenWindows", "K(1,1) (30 gr\xFCn).", "K1,1 S30=1+0"},
    {"greenDos", "K(1,1) (30 gr\x81n) (30 GR\x9AN).", "K1,1 S30=1+0 S30=1+0"},
    {"greenUtf8", "K(1,1) (30 gr\xC3\xBCn) (30 GR\xC3\x9CN).", "K1,1 S30=1+0 S30=1+0"},
    {"whiteInEveryCodePage", "K(1,1) (30 WEISS) (30 wei\xDF) (30 wei\xE1) (30 WEI\xC3\x9F).",
     "K1,1 S30=1+0 S30=1+0 S30=1+0 S30=1+0"},
    {"tableKeywords",
     "K(1,1) (30 LINKS)(31 RECHTS)(32 ROT)(33 GRUEN)(34 GELB)(35 ABZWEIG)(36 KREUZEN)(37 MITTE).",
     "K1,1 S30=0+0 S31=1+0 S32=0+0 S33=1+0 S34=2+0 S35=0+0 S36=1+0 S37=2+0"},
    {"switchAddressZero", "K(1,1) (0 ROT).", "", 16001, 1},
    {"switchAddressAboveMaximum", "K(1,1) (257 ROT).", "", 16001, 1},
    {"switchAddressNotANumber", "K(1,1) (ROT).", "", 16001, 1},
    {"switchWithoutAddress", "K(1,1) ( ,;).", "", 16002, 1},
    {"switchOpenAtTheEnd", "K(1,1) (30 ROT", "", 16003, 1},
    {"switchWithoutKeyword", "K(1,1) (30,).", "", 16004, 1},
    {"switchKeywordUnknown", "K(1,1) (30 BLAU).", "", 16005, 1, "unmögliche Stellung!"},
    {"switchKeywordRefusedByArticle", "K(1,1) (12 ROT).", "", 16005, 1,
     "\n\rUngültige Stellung bei Weiche 12  (ROT?) !"},
    {"articleWithoutArticle", "W(40 LINKS) (30 ROT).", "", 16010, 1},
    {"articleAddressZero", "W(0 LINKS) (30 ROT).", "", 16011, 1},
    {"articleWithoutAddress", "W() (30 ROT).", "", 16012, 1},
    {"articleOpenAtTheEnd", "(30 ROT) W(12 LINKS", "", 16013, 1},
    {"articleWithoutKeyword", "W(12,) (30 ROT).", "", 16014, 1},
    {"articleKeywordRefused", "W(12 ROT) (30 ROT).", "", 16015, 1,
     "\n\rUngültige Stellung bei Weiche 12  (ROT?) !"},
    // signals and relays answer their own keywords
    {"signalGreenInEveryCodePage", "K(1,1) (16 ROT) (16 GRUEN) (16 gr\xFCn) (16 GR\x81N) (16 gr\xC3\xBCn).",
     "K1,1 S16=0+0 S16=1+0 S16=1+0 S16=1+0 S16=1+0"},
    {"signalConditionGreen", "S(16 GR\x9AN) (30 ROT).", "A16=1 S30=0+0"},
    {"threeAspectYellow", "K(1,1) (17 GELB) (17 ROT).", "K1,1 S17=2+0 S17=0+0"},
    {"blockingSignalWhite", "K(1,1) (18 WEISS) (18 wei\xDF) (18 WEI\xC3\x9F) (18 ROT).",
     "K1,1 S18=1+0 S18=1+0 S18=1+0 S18=0+0"},
    {"relayRedAndGreen", "R(19 GRUEN) (19 ROT).", "A19=1 S19=0+0"},
    {"twoAspectSignalRefusesYellow", "K(1,1) (16 GELB).", "", 16005, 1,
     "\n\rUngültige Stellung bei Signal 16  (GELB?) !"},
    {"relayRefusesLeft", "R(19 LINKS) (30 ROT).", "", 16015, 1,
     "\n\rUngültige Stellung bei Relais 19  (LINKS?) !"},
    // words
    {"negationNot", "NOT K(1,1) (30 ROT).", "!K1,1 S30=0+0"},
    {"negationNicht", "nicht W(12 LINKS) K(1,2) (30 ROT).", "!A12=0 K1,2 S30=0+0"},
    {"negationOnlyForTheNextCondition", "NICHT K(1,1) NOT (30 ROT) K(1,2) (31 ROT).",
     "!K1,1 !K1,2 S30=0+0 S31=0+0"},
    {"negationClearedByFullStop", "NOT (30 ROT). K(1,1) (31 ROT).", "K1,1 S31=0+0"},
    {"negationMisspelt", "NO K(1,1) (30 ROT).", "", 16099, 1, "\n\rNO "},
    {"negationNichts", "NICHS K(1,1) (30 ROT).", "", 16099, 1, "\n\rNICHS"},
    {"halt", "K(1,1) halt.", "K1,1 HALT"},
    {"haltMisspelt", "K(1,1) Hallo (30 ROT).", "", 16099, 1, "\n\rHALL"},
    {"pause", "K(1,1) (30 ROT) PAUSE(3) (30 GRUEN).", "K1,1 S30=0+0 S30=1+3000"},
    {"twoPausesAddUp", "K(1,1) PAUSE(2) pause(2) (30 ROT).", "K1,1 S30=0+4000"},
    {"pauseReadsUpToANonDigit", "K(1,1) PAUSE( 5s) (30 ROT).", "K1,1 S30=0+5000"},
    {"pauseDelaysNoCondition", "PAUSE(2) K(1,1) \"x\" (30 ROT).", "K1,1 M'x' S30=0+2000"},
    {"pauseWithBlank", "K(1,1) PAUSE (5) (30 ROT).", "", 16099, 1, "\n\rPAUSE "},
    {"pauseOpen", "K(1,1) PAUSE(5", "", 16031, 1},
    {"pauseEmpty", "K(1,1) PAUSE( ) (30 ROT).", "", 16032, 1},
    {"pauseNegative", "K(1,1) PAUSE(-1) (30 ROT).", "", 16033, 1},
    {"pauseNotANumber", "K(1,1) PAUSE(x) (30 ROT).", "", 16033, 1},
    {"pauseBeyondTheTickRange", "K(1,1) PAUSE(2147484) (30 ROT).", "", 16033, 1},
    // messages, comments, commands
    {"messageKeepsFullStopsAndParentheses", "K(1,1) \"Halt. (Gleis 3) K(9) {x}\" (30 ROT).",
     "K1,1 M'Halt. (Gleis 3) K(9) {x}' S30=0+0"},
    {"messageKeepsLineBreaks", "K(1,1) \"eins\r\nzwei\".", "K1,1 M'eins\r\nzwei'"},
    {"messageInUtf8",
     "K(1,1) \"Gr\xC3\xBC\xC3\x9F"
     "e\".",
     "K1,1 M'Grüße'"},
    {"messageInAnsi",
     "K(1,1) \"Gr\xFC\xDF"
     "e\".",
     "K1,1 M'Grüße'"},
    {"messageOpenNamesItsFirstLine", "K(1,1) (30 ROT).\r\nK(1,2) \"offen\r\nund weiter\r\n", "", 16030, 2},
    {"commentSkipped", "{ K( und . und \" }K(1,1) (30 ROT).{ offen", "K1,1 S30=0+0"},
    {"lastCommandWithoutFullStop", "K(1,1) (30 ROT). K(1,2) (31 ROT)", "K1,1 S30=0+0 / K1,2 S31=0+0"},
    {"commandsWithoutConditionOrActionDropped", "K(1,1). (30 ROT). \"nur Text\". K(1,2)(31 ROT).",
     "K1,2 S31=0+0"},
    {"errorInLine7CrLf", "{1}\r\n{2}\r\nK(1,1)\r\n(30 ROT).\r\n\r\n{6}\r\nK(1,1) (30 BLAU).\r\n", "", 16005,
     7, "unmögliche Stellung!"},
    {"errorInLine7Lf", "{1}\n{2}\nK(1,1)\n(30 ROT).\n\n{6}\nK(1,1) (30 BLAU).\n", "", 16005, 7,
     "unmögliche Stellung!"},
    {"errorInLine7Cr", "{1}\r{2}\rK(1,1)\r(30 ROT).\r\r{6}\rK(1,1) (30 BLAU).\r", "", 16005, 7,
     "unmögliche Stellung!"},
    {"linesInsideCommentsAndParenthesesCount", "{\n\n}K(1,\n1) W(12\nLINKS)\n(30\nBLAU).", "", 16005, 7,
     "unmögliche Stellung!"},
};

// AutomationFixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ReaderTable : public AutomationFixture, public ::testing::WithParamInterface<Case> {
 protected:
  // The articles have to be in the directory before the file is read, because the reader checks
  // addresses and keywords against it: "(12 ROT)" is refused by the turnout, while "(16 ROT)" is
  // accepted by the signal. Each row gets a fresh fixture, so no row sees what another one left.
  ReaderTable() {
    AddTurnout(12);
    AddTurnout(14);
    AddArticle<taviro::TwoAspectSignal>(16);
    AddArticle<taviro::ThreeAspectSignal>(17);
    AddArticle<taviro::BlockingSignal>(18);
    AddArticle<taviro::Relay>(19);
  }
};

// Calls the reader directly, without a command list or a file on disk, and compares either the
// commands or the error.
TEST_P(ReaderTable, ReadsAsWritten) {
  const Case& c = GetParam();
  auto name = std::make_shared<const QString>(QStringLiteral("test.bef"));
  // 256 is the highest switching address allowed; the row with address 257 expects error 16001
  // because of it.
  const taviro::ReadResult result = taviro::ReadCommands(c.file, name, directory, 256);
  if (c.error == 0) {
    EXPECT_EQ(result.errorCode, 0) << taviro::ErrorMessage(result).toStdString();
    EXPECT_EQ(Describe(result), c.commands);
    // This compares the shared pointers, not the texts: each command must hold the very object
    // passed in, since commands are later removed by the identity of that object.
    for (const auto& command : result.commands)
      EXPECT_EQ(command->fileName, name);
  } else {
    EXPECT_EQ(result.errorCode, c.error);
    EXPECT_EQ(result.errorLine, c.line);
    EXPECT_TRUE(result.commands.empty());
    // Number and text follow each other without a blank, as in "Fehler in Zeile 1:Falsche
    // Kontaktnummer in Kontaktbedingung!" for contact 17. A text in the row takes the place of the
    // one from CommandFileErrorText.
    const QString expected =
        QStringLiteral("Fehler in Zeile %1:").arg(c.line) +
        (std::string(c.text).empty() ? taviro::CommandFileErrorText(c.error) : QString::fromUtf8(c.text));
    EXPECT_EQ(taviro::ErrorMessage(result), expected);
    // Guards the table itself: if a row named a code without a fixed text and gave none of its
    // own, the comparison above could pass on the bare line number.
    EXPECT_FALSE(taviro::CommandFileErrorText(c.error).isEmpty() && std::string(c.text).empty());
  }
}

// One test per row, named after it, so that a failing row shows in the report and can be run alone
// by a filter.
INSTANTIATE_TEST_SUITE_P(Files, ReaderTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// The fixed texts word for word, including codes that no row of the table reaches in another way.
// Several codes share a text, such as 16002 and 16012, so a text alone does not identify its
// error.
TEST(CommandFileErrors, EveryCodeHasItsText) {
  const std::pair<int, const char*> texts[] = {
      {16001, "Falsche Decoderadresse in Schaltanweisung!"},
      {16002, "Decoderadresse fehlt!"},
      {16003, "Schaltanweisung unvollständig!"},
      {16004, "Schaltanweisung unvollständig!"},
      {16010, "Decoderadresse in Magnetartikelbedingung existiert nicht!"},
      {16011, "Falsche Decoderadresse in Magnetartikelbedingung!"},
      {16012, "Decoderadresse fehlt!"},
      {16013, "Magnetartikelbedingung unvollständig!"},
      {16014, "Magnetartikelbedingung unvollständig!"},
      {16016, "Klammer \"(\" fehlt!"},
      {16017, "Klammer \")\" fehlt!"},
      {16021, "Falsche Decodernummer in Kontaktbedingung!"},
      {16022, "Kontaktbedingung unvollständig!"},
      {16025, "Falsche Kontaktnummer in Kontaktbedingung!"},
      {16026, "Kontaktbedingung unvollständig!"},
      {16027, "Kontaktbedingung unvollständig!"},
      {16030, "Abschließendes Anführungszeichen (\") fehlt!"},
      {16031, "Schließende Klammer für Wartezeit fehlt!"},
      {16032, "Wartezeitangabe fehlt im Pausebefehl!"},
      {16033, "Ungültige Zeitangabe im Pausebefehl!"},
  };
  // The code is added to the failure output because the shared texts would not tell which entry
  // differs.
  for (const auto& [code, text] : texts)
    EXPECT_EQ(taviro::CommandFileErrorText(code), QString::fromUtf8(text)) << code;
  // These three get their text while reading, because it depends on the article or on the word
  // found, so their fixed text must be empty.
  for (int own : {16005, 16015, 16099})
    EXPECT_TRUE(taviro::CommandFileErrorText(own).isEmpty());
}

// Tests of the load from disk, which adds to a list and shows message boxes through the scripted
// interface. The files live in a temporary directory that goes away with the fixture.
class LoadCommandFileTest : public AutomationFixture {
 protected:
  // Writes a file and returns its path. The returned object is also the file's identity in the
  // list, so a test that wants to remove the file later must keep this pointer.
  std::shared_ptr<const QString> Write(const char* name, const QByteArray& bytes) {
    auto path = std::make_shared<const QString>(dir.filePath(QString::fromLatin1(name)));
    // The file is closed when this object leaves the scope, so all bytes are written before the
    // caller loads it. Opened without the text flag, it keeps the line ends exactly as given.
    QFile file(*path);
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function has to
    // return one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir dir;
  taviro::CommandList list;
};

TEST_F(LoadCommandFileTest, SummaryAndWarningShownUnlessQuiet) {
  // Turnout 12 is the one article present; 14 and 20 have none, which brings up the warning
  // without making the load fail.
  AddTurnout(12);
  const QByteArray example =
      "{ Einfahrt Bahnhof }\r\nK(1,3) W(12 LINKS) (14 ROT) PAUSE(5) (14 GRUEN).\r\nNICHT K(2,1) (20 "
      "RECHTS).\r\n";
  const auto name = Write("bahnhof.bef", example);
  // The result is the number of commands added, not the length of the list.
  EXPECT_EQ(taviro::LoadCommandFile(name, list, false, directory, 256), 2);
  // Must hold before the boxes are indexed below; the summary comes first and the warning second.
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("2 Befehle in 3 Zeilen gelesen."));
  EXPECT_EQ(ui.Boxes()[0].caption, *name);
  EXPECT_EQ(ui.Boxes()[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
  EXPECT_EQ(ui.Boxes()[1].text,
            QStringLiteral("Warnung:  In der Befehlsdatei sind Magnetartikel angesprochen, die nicht in den "
                           "aktuell geladenen Gleisbildern enthalten sind!"));
  ASSERT_EQ(list.Size(), 2u);
  // PAUSE(5) stands between the two switchings of 14, so the first keeps delay 0 and the second
  // gets 5000.
  EXPECT_EQ(Describe(list.At(0)), "K1,3 A12=0 S14=0+0 S14=1+5000");
  EXPECT_EQ(Describe(list.At(1)), "!K2,1 S20=1+0");

  // Drops the two boxes of the first load, so that the check below sees the quiet load alone.
  ui.Clear();
  const auto second = Write("zwei.bef", "K(1,1) (12 LINKS).");
  EXPECT_EQ(taviro::LoadCommandFile(second, list, true, directory, 256), 1);
  EXPECT_TRUE(ui.Boxes().empty());
  // Loading appends: the two commands of the first file stay and the new one makes three.
  EXPECT_EQ(list.Size(), 3u);
}

TEST_F(LoadCommandFileTest, ErrorShownEvenWhenQuietAndNoCommandStays) {
  // The first two lines are valid commands; contact 17 in the third must still keep them out of
  // the list.
  const auto name = Write("kaputt.bef", "K(1,1) (30 ROT).\nK(1,2) (30 ROT).\nK(1,17) (30 ROT).\n");
  EXPECT_EQ(taviro::LoadCommandFile(name, list, true, directory, 256), 0);
  // Quiet suppresses the summary, not the error, so exactly one box is left.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text,
            QStringLiteral("Fehler in Zeile 3:Falsche Kontaktnummer in Kontaktbedingung!"));
  EXPECT_EQ(ui.Boxes()[0].caption, *name);
  EXPECT_EQ(list.Size(), 0u);
}

TEST_F(LoadCommandFileTest, MissingFileGivesNothingAndNoMessage) {
  auto name = std::make_shared<const QString>(dir.filePath(QStringLiteral("fehlt.bef")));
  // Loaded with quiet off, so the missing box is due to the missing file and not to the flag.
  EXPECT_EQ(taviro::LoadCommandFile(name, list, false, directory, 256), 0);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(LoadCommandFileTest, RemovingAFileKeepsTheOthersInOrder) {
  const auto a = Write("a.bef", "K(1,1) (30 ROT). K(1,2) (30 ROT).");
  const auto b = Write("b.bef", "K(2,1) (30 ROT).");
  // The same path as another text object is another file.
  const auto a2 = std::make_shared<const QString>(*a);
  taviro::LoadCommandFile(a, list, true, directory, 256);
  taviro::LoadCommandFile(b, list, true, directory, 256);
  taviro::LoadCommandFile(a2, list, true, directory, 256);
  // Two commands from a, one from b and two from a2, in the order of loading.
  ASSERT_EQ(list.Size(), 5u);
  // Removal goes by the pointer. Comparing the path text would also take the two commands of a2
  // and return 4.
  EXPECT_EQ(list.RemoveCommandsOfFile(a.get()), 2);
  ASSERT_EQ(list.Size(), 3u);
  // The rest moves up without changing order: b's command is now at 0 and those of a2 are at 1 and
  // 2.
  EXPECT_EQ(Describe(list.At(0)), "K2,1 S30=0+0");
  EXPECT_EQ(list.At(1).fileName, a2);
  EXPECT_EQ(Describe(list.At(2)), "K1,2 S30=0+0");
}

TEST_F(LoadCommandFileTest, MessageTextStopsAt255Bytes) {
  const QByteArray text(300, 'x');
  const auto name = Write("lang.bef", "K(1,1) \"" + text + "\".");
  // The overlong message is cut without an error, so the command still counts. ASSERT is needed
  // because the next line reads entry 0.
  ASSERT_EQ(taviro::LoadCommandFile(name, list, true, directory, 256), 1);
  const auto* message = dynamic_cast<const MessageAction*>(list.At(0).actions.at(0).get());
  ASSERT_NE(message, nullptr);
  // Compares the stored bytes, not the decoded Text(), since the limit counts bytes.
  EXPECT_EQ(message->text, QByteArray(255, 'x'));
}

// How lines are counted, with files of comments alone, so that no command or article plays a part.
TEST(CommandFileLines, EmptyFileAndLastLineEnd) {
  taviro::AddressDirectory directory;
  auto name = std::make_shared<const QString>();
  EXPECT_EQ(taviro::ReadCommands("", name, directory, 256).lines, 0);
  EXPECT_EQ(taviro::ReadCommands("{a}", name, directory, 256).lines, 1);
  EXPECT_EQ(taviro::ReadCommands("{a}\r\n{b}", name, directory, 256).lines, 2);
  // A line end at the very end opens no further line: this file has 2 lines, the same as without
  // its last line end. The blank line in the file below does count and makes it 3.
  EXPECT_EQ(taviro::ReadCommands("{a}\r\n{b}\r\n", name, directory, 256).lines, 2);
  EXPECT_EQ(taviro::ReadCommands("{a}\n\n{b}\n", name, directory, 256).lines, 3);
}

// Files made of the language's own characters in random order: whatever they say,
// the reader ends, names a line inside the file for an error, and keeps only
// commands with a condition and an action.
TEST(CommandFileNoise, EveryFileEndsWithCommandsOrAnError) {
  // Letters of the keywords, brackets, digits, blanks and line ends, plus bytes used by the umlaut
  // spellings in the table, which can turn up here alone or in the wrong order.
  static const char kAlphabet[] =
      "KkWwSsRrHhNnPp()(),;. \"{}0123456789ALTUSEOICHGRN\r\n\t\x81\x9a\xfc\xe1\xc3\x9c";
  taviro::AddressDirectory directory;
  taviro::TwoWayTurnout turnout;
  // A one-digit address, so that random digits have a fair chance of meeting an existing article
  // as well as missing ones.
  turnout.decoderAddress = 1;
  directory.Add(turnout);
  auto name = std::make_shared<const QString>(QStringLiteral("noise.bef"));
  // A fixed seed gives the same files in each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps at 32 bits by definition. The upper half is returned because the
    // low bits of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int file = 0; file < 20000; ++file) {
    QByteArray bytes;
    // 0 to 59 bytes, so empty files occur too.
    const int length = static_cast<int>(next() % 60);
    // The 1 subtracted from sizeof leaves out the literal's terminating zero, which is not meant
    // to be drawn.
    for (int i = 0; i < length; ++i)
      bytes.append(kAlphabet[next() % (sizeof(kAlphabet) - 1)]);
    const taviro::ReadResult result = taviro::ReadCommands(bytes, name, directory, 256);
    if (result.Failed()) {
      // The file is printed in hex because it may hold control characters and bytes that are not
      // valid text.
      ASSERT_GE(result.errorLine, 1) << bytes.toHex().toStdString();
      // One more than lines is allowed: the count leaves out the empty line after a final line
      // end, but an error noticed at the end of the file may name it.
      ASSERT_LE(result.errorLine, result.lines + 1) << bytes.toHex().toStdString();
      ASSERT_TRUE(result.commands.empty());
      ASSERT_FALSE(taviro::ErrorMessage(result).isEmpty());
    }
    // Runs zero times after an error. Without one, an empty result is fine too, since incomplete
    // commands are dropped; what is returned must have both parts.
    for (const auto& command : result.commands) {
      ASSERT_FALSE(command->conditions.empty());
      ASSERT_FALSE(command->actions.empty());
    }
  }
  // The directory was given a reference to the local turnout, which is destroyed before it, so the
  // turnout is taken out first.
  directory.Remove(turnout);
}

}  // namespace
}  // namespace automation_tests
