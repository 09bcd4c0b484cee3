// The message window's progress log.
#include <gtest/gtest.h>

#include "shared/dialogs/model/message_text.h"

using dialogs::MessageText;

// Feeds a running message text piece by piece and checks the string and the line count that
// remain. Lines are separated by "\n\r", and a piece without that pair continues the last line.
// Two limits shape the result, six lines and 200 characters with separators counted, and going
// over either drops whole lines from the front. Here eight lines lose the first two.
TEST(MessageText, EightLinesShowTheLastSix) {
  MessageText text(QStringLiteral("Zeile 1"));
  for (int i = 2; i <= 8; ++i)
    text.Append(QStringLiteral("\n\rZeile %1").arg(i));
  EXPECT_EQ(text.Text(), QStringLiteral("Zeile 3\n\rZeile 4\n\rZeile 5\n\rZeile 6\n\rZeile 7\n\rZeile 8"));
  EXPECT_EQ(text.LineCounter(), 6);
}

TEST(MessageText, PiecesWithoutLineEndJoinTheLine) {
  MessageText text(QStringLiteral("Öffne COM1"));
  text.Append(QStringLiteral(" ..."));
  text.Append(QStringLiteral(" ok"));
  EXPECT_EQ(text.Text(), QStringLiteral("Öffne COM1 ... ok"));
  EXPECT_EQ(text.LineCounter(), 1);
}

TEST(MessageText, TwoHundredCharactersDropTheFirstLine) {
  // 100 + 2 + 50 gives the 152. The append would make 212, so the a line goes with its separator
  // and 110 characters stay.
  MessageText text(QString(100, QLatin1Char('a')) + QStringLiteral("\n\r") + QString(50, QLatin1Char('b')));
  text.Append(QString(60, QLatin1Char('c')));  // 152 + 60 > 200
  EXPECT_EQ(text.Text(), QString(50, QLatin1Char('b')) + QString(60, QLatin1Char('c')));
}

// A line dropped for length counts as dropped: later lines still fill all six.
TEST(MessageText, LengthDropKeepsTheLineCount) {
  MessageText text(QString(50, QLatin1Char('a')));
  text.Append(QStringLiteral("\n\r") + QString(50, QLatin1Char('b')));
  text.Append(QStringLiteral("\n\r") + QString(50, QLatin1Char('c')));
  text.Append(QString(50, QLatin1Char('d')));  // 154 + 50 > 200: the a line goes
  EXPECT_EQ(text.LineCounter(), 2);
  // Two lines plus five make seven, so now the line limit drops the b line; at 167 characters the
  // length limit plays no part.
  for (int i = 1; i <= 5; ++i)
    text.Append(QStringLiteral("\n\r%1").arg(i));
  EXPECT_EQ(text.Text(), QString(50, QLatin1Char('c')) + QString(50, QLatin1Char('d')) +
                             QStringLiteral("\n\r1\n\r2\n\r3\n\r4\n\r5"));
  EXPECT_EQ(text.LineCounter(), 6);
}

TEST(MessageText, NeverMoreThanTwoHundred) {
  MessageText text(QString(190, QLatin1Char('a')));  // one long line
  text.Append(QString(30, QLatin1Char('b')));
  EXPECT_EQ(text.Text(), QString(30, QLatin1Char('b')));
  // The b line goes first, and the new piece alone is still too long, so it is cut to 200.
  text.Append(QString(250, QLatin1Char('c')));
  EXPECT_EQ(text.Text().size(), MessageText::kMaxChars);
  EXPECT_EQ(text.Text(), QString(200, QLatin1Char('c')));
  EXPECT_EQ(MessageText(QString(300, QLatin1Char('d'))).Text().size(), MessageText::kMaxChars);
}
