// The programs' help books: every help context a program opens leads to a topic,
// and the book holds no broken link, no stray map entry and no unreachable page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include "platform/widgets/help_book.h"

namespace {

const QString kResources = QStringLiteral(TAVIRO_TEST_DATA "/../../../resources");

// canonicalPath resolves the ".." steps and returns an empty string for a folder that does not
// exist, which the first test checks.
QString BookFolder(const QString& program) {
  return QDir(kResources + QLatin1Char('/') + program + QStringLiteral("/help")).canonicalPath();
}

// Returns an empty string for a file that cannot be opened, is empty or is not valid UTF-8.
// Callers cannot tell these apart and treat empty as failure or as no content.
QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  return utf8.hasError() ? QString() : text;
}

// The context numbers listed in contexts.txt ('#' starts a comment).
QList<uint32_t> Contexts(const QString& folder) {
  // A missing contexts.txt gives an empty list without an error here; the caller's minimum count
  // catches that. A line such as "3010 2113 # menu" gives 3010 and 2113.
  QList<uint32_t> numbers;
  for (QString line : ReadText(folder + QStringLiteral("/contexts.txt")).split(QLatin1Char('\n'))) {
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash >= 0) line.truncate(hash);
    for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      bool ok = false;
      const uint32_t n = word.toUInt(&ok);
      EXPECT_TRUE(ok) << "not a context number: " << word.toStdString();
      // A bad word fails the test but does not stop it, so the remaining numbers are still
      // collected.
      if (ok) numbers << n;
    }
  }
  return numbers;
}

QStringList LocalLinks(const QString& html) {
  // The capture stops at '#': "shared.html#top" gives "shared.html", while "#top" gives an empty
  // target, which is dropped below. A colon marks a target with a scheme, such as "mailto:", and
  // is dropped too.
  static const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)[^\"]*\""));
  QStringList links;
  for (auto it = href.globalMatch(html); it.hasNext();) {
    const QString target = it.next().captured(1);
    if (!target.isEmpty() && !target.contains(QLatin1Char(':'))) links << target;
  }
  return links;
}

// Each TEST_P below runs once for every program name given at the instantiation.
class HelpBookOfProgram : public ::testing::TestWithParam<const char*> {
 protected:
  QString program = QString::fromLatin1(GetParam());
  // Initialised from program, so it has to stay declared after it.
  QString folder = BookFolder(program);
};

TEST_P(HelpBookOfProgram, EveryContextLeadsToItsOwnTopic) {
  ASSERT_FALSE(folder.isEmpty());
  const platform::HelpBook book = platform::HelpBook::Open(folder);
  ASSERT_TRUE(book.IsValid());
  EXPECT_FALSE(book.Index().isEmpty());
  EXPECT_FALSE(book.HelpOnHelp().isEmpty());
  const QList<uint32_t> contexts = Contexts(folder);
  // At least 16 contexts are required; with an empty list the loop below would pass without
  // checking anything.
  EXPECT_GT(contexts.size(), 15);
  for (uint32_t context : contexts) {
    const QString topic = book.Topic(context);
    EXPECT_FALSE(topic.isEmpty()) << program.toStdString() << " context " << context << " has no topic";
  }
  // Shared topics come from the map on purpose; a context without a page of its own
  // falls back to the contents, which would hide a missing topic.
  EXPECT_TRUE(book.Topic(4242).isEmpty());
}

TEST_P(HelpBookOfProgram, PagesAreGermanUtf8WithTitlesAndWorkingLinks) {
  const QDir dir(folder);
  const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
  ASSERT_FALSE(pages.isEmpty());
  for (const QString& page : pages) {
    const QString html = ReadText(dir.filePath(page));
    // Stops at the first unreadable page, since every check after it would fail on the empty text.
    ASSERT_FALSE(html.isEmpty()) << page.toStdString() << " is empty or not UTF-8";
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"de\">"))) << page.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << page.toStdString();
    static const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
    EXPECT_TRUE(title.match(html).hasMatch()) << page.toStdString() << " has no title";
    // The fragment has already been cut off, so this proves that the page exists, not that the
    // anchor does.
    for (const QString& link : LocalLinks(html))
      EXPECT_TRUE(dir.exists(link)) << page.toStdString() << " links to missing " << link.toStdString();
  }
}

TEST_P(HelpBookOfProgram, MapEntriesNameExistingPages) {
  const QDir dir(folder);
  const QString map = ReadText(dir.filePath(QStringLiteral("help.map")));
  int entries = 0;
  for (QString line : map.split(QLatin1Char('\n'))) {
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash >= 0) line.truncate(hash);
    // simplified() turns tabs and runs of blanks into one space and trims the ends, so "2119
    // shared.html" gives exactly two parts.
    const QStringList parts = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) continue;
    ASSERT_EQ(parts.size(), 2) << line.toStdString();
    EXPECT_TRUE(dir.exists(parts[1])) << parts[1].toStdString();
    ++entries;
  }
  // An unreadable help.map looks like an empty one and would pass the loop; the count turns that
  // into a failure.
  EXPECT_GT(entries, 0);
}

TEST_P(HelpBookOfProgram, EveryPageIsReachableFromTheContents) {
  const QDir dir(folder);
  // Breadth-first walk from the contents page. A page enters the queue only when it is first seen,
  // so pages that link to each other do not keep the loop going. A link to a missing page reads as
  // empty text and adds nothing.
  QSet<QString> seen{QStringLiteral("index.html")};
  QStringList queue{QStringLiteral("index.html")};
  while (!queue.isEmpty()) {
    const QString page = queue.takeFirst();
    for (const QString& link : LocalLinks(ReadText(dir.filePath(page))))
      if (!seen.contains(link)) {
        seen.insert(link);
        queue << link;
      }
  }
  // Names are compared literally, so a page counts as reached only if some link spells it exactly
  // as the folder lists it.
  for (const QString& page : dir.entryList({QStringLiteral("*.html")}, QDir::Files))
    EXPECT_TRUE(seen.contains(page)) << page.toStdString() << " cannot be reached from the contents";
}

// The values are folder names under the resources; a program added here gets all the tests above.
INSTANTIATE_TEST_SUITE_P(Programs, HelpBookOfProgram, ::testing::Values("taviro", "morant"));

// A program run from a build tree finds its book by the help file's old name.
TEST(HelpBookLookup, ProgramsInTheBuildTreeFindTheirBooks) {
  // QCoreApplication keeps references to argc and argv, so both are declared before it and outlive
  // it.
  int argc = 1;
  char name[] = "help_books_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  for (const char* file : {"TAVIRO.HLP", "MORANT.HLP"}) {
    // Open gets the bare file name here, not a folder as above, so it has to locate the book
    // itself.
    const platform::HelpBook book = platform::HelpBook::Open(QString::fromLatin1(file));
    ASSERT_TRUE(book.IsValid()) << file;
    EXPECT_FALSE(book.Topic(3010).isEmpty()) << file;
  }
}

}  // namespace
