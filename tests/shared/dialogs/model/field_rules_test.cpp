// The rules of the checked input fields: typing, conversion, ranges and messages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ui.h"
#include "shared/dialogs/model/field_rules.h"
#include "shared/dialogs/model/low_memory_message.h"

namespace dialogs {
namespace {

TEST(FieldTyping, NumbersTakeDigitsMinusBlankAndBackspaceOnly) {
  // Tab, Enter, Escape and Delete arrive as control characters: refusing them would trap
  // the focus in the field and keep Enter and Escape from the dialog's buttons.
  for (QChar c : QStringLiteral("0123456789- \b\t\r\x1b\x7f"))
    EXPECT_TRUE(NumberCharAccepted(c)) << int(c.unicode());
  // Even a plus sign is refused, so a positive number is typed without a sign.
  for (QChar c : QStringLiteral("aZ+,.;eäÄ"))
    EXPECT_FALSE(NumberCharAccepted(c)) << int(c.unicode());
  // Decimal fields take both separators as well, but still no letters.
  for (QChar c : QStringLiteral("09-,. \b"))
    EXPECT_TRUE(RealCharAccepted(c)) << int(c.unicode());
  // With "e" refused, exponent notation cannot be typed; the range test for RealRule refuses "1e1"
  // at conversion too.
  for (QChar c : QStringLiteral("ae+;"))
    EXPECT_FALSE(RealCharAccepted(c)) << int(c.unicode());
}

struct NumberCase {
  const char* text;
  int32_t min, max, divisor;
  const char* message;  // empty: valid
};

// Each NumberCase becomes a test of its own, so one failing row does not hide the others.
class NumberRuleTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRuleTable, ChecksRangeThenDivisor) {
  const NumberCase& c = GetParam();
  // The size and width are left at their defaults because Check is tested without them. The label
  // "Adresse" occurs in none of the expected messages.
  const NumberRule rule{QStringLiteral("Adresse"), c.min, c.max, c.divisor};
  const FieldVerdict verdict = rule.Check(QString::fromUtf8(c.text));
  // An empty expected text means a valid input. As the message is compared too, a valid verdict
  // must come with no message.
  EXPECT_EQ(verdict.valid, *c.message == '\0');
  EXPECT_EQ(verdict.message, QString::fromUtf8(c.message));
}

constexpr const char* kRange1To999 = "Eingabefehler: Zahl muß zwischen 1 und 999 liegen";
// Blanks around a number are dropped, as in " 42 ", but "1 2" is no number. Text that cannot be
// read gets the range message, and so does 99999999999, which does not fit 32 bits and must not
// wrap into the range. 102 breaks both rules, being over 100 and leaving 2 when divided by 4, and
// shows the order of the checks. A divisor of 0 switches the divisor check off, so 7 passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberRuleTable,
    ::testing::Values(
        NumberCase{"1", 1, 999, 1, ""}, NumberCase{"999", 1, 999, 1, ""}, NumberCase{" 42 ", 1, 999, 1, ""},
        NumberCase{"0", 1, 999, 1, kRange1To999}, NumberCase{"1000", 1, 999, 1, kRange1To999},
        NumberCase{"", 1, 999, 1, kRange1To999}, NumberCase{"abc", 1, 999, 1, kRange1To999},
        NumberCase{"1 2", 1, 999, 1, kRange1To999}, NumberCase{"-", 1, 999, 1, kRange1To999},
        NumberCase{"99999999999", 1, 999, 1, kRange1To999}, NumberCase{"-256", -256, 256, 1, ""},
        NumberCase{"-257", -256, 256, 1, "Eingabefehler: Zahl muß zwischen -256 und 256 liegen"},
        NumberCase{"-2147483648", INT32_MIN, INT32_MAX, 1, ""}, NumberCase{"12", 0, 100, 4, ""},
        NumberCase{"6", 0, 100, 4, "Eingabefehler: Zahl muß durch 4 teilbar sein"},
        // the range is told before the divisor
        NumberCase{"102", 0, 100, 4, "Eingabefehler: Zahl muß zwischen 0 und 100 liegen"},
        NumberCase{"7", 0, 100, 0, ""}));

// The fifth value is the size in bytes. Transfer cuts the number to that size as a signed value:
// 300 - 256 = 44 in one byte, 40000 - 65536 = -25536 in two, and four bytes hold 100000 unchanged.
TEST(NumberRule, TransferKeepsWhatItsSizeHolds) {
  NumberRule rule{QStringLiteral("x"), 0, 100000, 1, 1};
  EXPECT_EQ(rule.Transfer(300), 44);
  rule.size = 2;
  EXPECT_EQ(rule.Transfer(40000), -25536);
  rule.size = 4;
  EXPECT_EQ(rule.Transfer(100000), 100000);
}

// The width is that of the longer limit as text: "999" needs 3 and "-256" needs 4, with the sign
// counted. A sixth value overrides this, so the range 0 to 9 gets 6 in place of 1.
TEST(NumberRule, WidthFollowsTheRangeUnlessGiven) {
  EXPECT_EQ((NumberRule{QString(), 0, 999}.Width()), 3);
  EXPECT_EQ((NumberRule{QString(), -256, 99}.Width()), 4);
  EXPECT_EQ((NumberRule{QString(), 0, 9, 1, 4, 6}.Width()), 6);
}

TEST(RealRule, MarginFieldTakesTheCommaAndShowsAPoint) {
  // The limits are followed by 2 decimals and a width of 4. Both limits belong to the range, as
  // 0.6 and 9,99 are accepted.
  const RealRule margin{QStringLiteral("Linker Rand"), 0.6, 9.99, 2, 4};
  EXPECT_TRUE(margin.Check(QStringLiteral("1,5")));
  EXPECT_DOUBLE_EQ(*ParseReal(QStringLiteral("1,5")), 1.5);
  // Format drops trailing zeros and a point left bare, so 1.50 becomes "1.5" and 1.00 becomes "1".
  EXPECT_EQ(margin.Format(1.5), QStringLiteral("1.5"));
  EXPECT_EQ(margin.Format(1.0), QStringLiteral("1"));
  EXPECT_EQ(margin.Format(9.99), QStringLiteral("9.99"));
  EXPECT_EQ(margin.Format(0.6), QStringLiteral("0.6"));
  EXPECT_TRUE(margin.Check(QStringLiteral("0.6")));
  EXPECT_TRUE(margin.Check(QStringLiteral("9,99")));

  // The message does not drop zeros as Format does: the lower limit stands there as 0.60.
  const QString range = QStringLiteral("Eingabefehler: Zahl muß zwischen 0.60 und 9.99 liegen");
  // "0,5" lies below the range and "10" above it, while "1,5,3" has two separators. Unreadable and
  // empty input get the same range message as a number outside.
  for (const char* bad : {"0,5", "10", "abc", "", "1,5,3", "1e1", "-"}) {
    const FieldVerdict verdict = margin.Check(QString::fromUtf8(bad));
    EXPECT_FALSE(verdict.valid) << bad;
    EXPECT_EQ(verdict.message, range) << bad;
  }
}

// Cutting zeros without a decimal point would turn 100 into 1, so Format must leave whole numbers
// alone. In the message the limits are padded on the left to 5 characters, which gives three
// blanks before 10 and two before 500.
TEST(RealRule, WithoutDecimalsNothingIsCutAndTheMessageKeepsTheWidth) {
  const RealRule whole{QStringLiteral("Länge"), 10, 500, 0, 5};
  EXPECT_EQ(whole.Format(100), QStringLiteral("100"));
  EXPECT_EQ(whole.Check(QStringLiteral("5")).message,
            QStringLiteral("Eingabefehler: Zahl muß zwischen    10 und   500 liegen"));
}

TEST(RequiredField, BlanksAloneAreEmpty) {
  for (const char* empty : {"", " ", "    "}) {
    const FieldVerdict verdict = CheckRequired(QString::fromUtf8(empty));
    EXPECT_FALSE(verdict.valid);
    EXPECT_EQ(verdict.message, QStringLiteral("Feld muß unbedingt ausgefüllt werden"));
  }
  EXPECT_TRUE(CheckRequired(QStringLiteral("  IC 601")));
}

TEST(FileNameField, ExistingAndCreatableFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("FAHRZEUG.DAT"));
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The content is read back at the end of the test. A probe that opened the file by truncating it
  // would lose these bytes.
  file.write("keep");
  file.close();
  const QString fresh = dir.filePath(QStringLiteral("NEU.DAT"));
  // The folder "fehlt" does not exist, so no file can be created there.
  const QString unreachable = dir.filePath(QStringLiteral("fehlt/NEU.DAT"));

  EXPECT_TRUE(CheckFileName(existing, FileNameMode::MustExist));
  EXPECT_EQ(CheckFileName(fresh, FileNameMode::MustExist).message,
            QStringLiteral("Angegebene Datei existiert nicht!"));
  EXPECT_TRUE(CheckFileName(existing, FileNameMode::MustBeCreatable));
  EXPECT_TRUE(CheckFileName(fresh, FileNameMode::MustBeCreatable));
  EXPECT_FALSE(QFile::exists(fresh));  // the probe leaves nothing behind
  EXPECT_EQ(CheckFileName(unreachable, FileNameMode::MustBeCreatable).message,
            QStringLiteral("In die angegebene Datei kann nicht geschrieben werden!"));
  // A folder exists but cannot be written as a file, so it is refused as well.
  EXPECT_FALSE(CheckFileName(dir.path(), FileNameMode::MustBeCreatable));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("keep"));
}

struct SpinCase {
  const char* text;
  int32_t change;
  int32_t value;
  bool beep;
};

// A step that would leave the range is refused with a beep and the value stays: 995 + 10 is 1005,
// so 995 remains and is not raised to 999. Text that is no number gives the minimum, and 5000 is
// brought to 999 without a further step down; neither of these beeps.
TEST(SpinBar, StepsClampsAndRefusesAtTheEnds) {
  const SpinCase cases[] = {
      {"999", +1, 999, true},  {"1", -1, 1, true},      {"5", +1, 6, false}, {"5", -1, 4, false},
      {"abc", +1, 1, false},   {"", -1, 1, false},      {"0", +1, 1, false}, {"5000", -1, 999, false},
      {"995", +10, 995, true}, {"990", +9, 999, false},
  };
  for (const SpinCase& c : cases) {
    const SpinOutcome outcome = SpinStep(QString::fromUtf8(c.text), 1, 999, c.change);
    EXPECT_EQ(outcome.value, c.value) << c.text << " " << c.change;
    EXPECT_EQ(outcome.beep, c.beep) << c.text << " " << c.change;
  }
}

TEST(LowMemoryMessage, ExclamationWithTheApplicationTitle) {
  platform::ScriptedUi ui;
  platform::ScopedUi scoped(ui);
  LowMemoryMessage(QStringLiteral("\n\rFahrzeug nicht angelegt"), QStringLiteral("Loksteuerung"));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  // The given text is appended directly to the fixed first line, so the caller has to supply the
  // line break, here "\n\r".
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("Zu wenig Speicher!\n\rFahrzeug nicht angelegt"));
  EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Loksteuerung"));
  // The mask picks the icon bits out of the style; the buttons are not checked here.
  EXPECT_EQ(ui.Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONEXCLAMATION);
}

}  // namespace
}  // namespace dialogs
