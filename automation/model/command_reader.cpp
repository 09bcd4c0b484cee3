/*
 * Turns the bytes of a command file into command objects and loads them into the list, telling the
 * user the outcome. Reader takes the bytes one by one and branches on the characters that carry
 * meaning; the branch methods consume their construct and add a condition or an action to the
 * command being built, or change the pending negation or delay. The first error stops the reading
 * and leaves no commands. ReadCommands wraps this, the message functions word its result, and
 * LoadCommandFile joins file, reader, boxes and list.
 */
#include "automation/model/command_reader.h"

#include <limits>

#include <QFile>

#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/solenoid_article.h"
#include "platform/codepages.h"
#include "platform/ui.h"

namespace taviro {
namespace {

// Lies outside the 0 to 255 that a byte can give, so no byte in the file is mistaken for the end.
constexpr int kEnd = -1;
constexpr int kMaxMessageBytes = 255;
constexpr uint8_t kUmlautU = 220;  // "Ü" in the ANSI code page
constexpr uint8_t kSharpS = 223;   // "ß"

// In texts from CollectPlain and CollectArticle only the comma and the semicolon can still turn
// up, as codes up to 32 were dropped there.
bool IsSeparator(int c) {
  return c == 8 || c == 9 || c == 10 || c == 13 || c == 32 || c == ',' || c == ';';
}

// Folds ASCII letters only; "ü" has to be turned into "Ü" by CollectArticle before a keyword is
// compared.
int Fold(int c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

QByteArray FoldAll(QByteArray text) {
  for (char& c : text)
    c = static_cast<char>(Fold(static_cast<uint8_t>(c)));
  return text;
}

void DropSeparators(QByteArray& text) {
  qsizetype n = 0;
  while (n < text.size() && IsSeparator(static_cast<uint8_t>(text[n])))
    ++n;
  text.remove(0, n);
}

class Reader {
 public:
  Reader(const QByteArray& bytes, const std::shared_ptr<const QString>& fileName,
         const AddressDirectory& directory, int maxMagAdr)
      : bytes_(bytes), fileName_(fileName), directory_(directory), maxMagAdr_(maxMagAdr) {}

  ReadResult Read() {
    // Each round takes at least one byte, so the loop ends. The end of the bytes closes a command
    // just as a full stop does.
    while (pos_ < bytes_.size() && result_.errorCode == 0)
      ReadCommand();
    // A line end at the very end of the file opens no further line.
    result_.lines = line_;
    // Example: "a\nb\n" leaves line_ at 3, and the final line feed brings the count back to 2. An
    // empty file has 0 lines although line_ starts at 1.
    if (bytes_.isEmpty()) {
      result_.lines = 0;
    } else if (bytes_.endsWith('\r') || bytes_.endsWith('\n')) {
      --result_.lines;
    }
    // Commands read before the error go as well, so a file is taken whole or not at all.
    if (result_.Failed()) result_.commands.clear();
    return std::move(result_);
  }

 private:
  // Every byte is taken here, so every part of the reader counts the lines: a line
  // ends at a carriage return, at a line feed, and once at a CR LF pair.
  int Get() {
    if (pos_ >= bytes_.size()) return kEnd;
    const int c = static_cast<uint8_t>(bytes_[pos_++]);
    if (c == 13 || (c == 10 && previous_ != 13)) ++line_;
    previous_ = c;
    return c;
  }
  // Looks ahead without moving on, and so without counting a line.
  int Peek() const { return pos_ < bytes_.size() ? static_cast<uint8_t>(bytes_[pos_]) : kEnd; }

  bool Error(int code, const QString& text = {}, int line = 0) {
    if (result_.errorCode == 0) {
      result_.errorCode = code;
      result_.errorLine = line > 0 ? line : line_;
      result_.errorText = text;
    }
    return false;
  }

  void ReadCommand() {
    // Negation and delay belong to one command: a NICHT or PAUSE does not reach past the full
    // stop.
    negate_ = false;
    delay_ = 0;
    command_ = std::make_unique<AutomationCommand>();
    command_->fileName = fileName_;
    for (;;) {
      const int c = Get();
      // A full stop inside a message, a comment or parentheses never gets here, because the
      // methods for those consume it themselves.
      if (c == kEnd || c == '.') break;
      // Small letters work like capitals, and the letters are tested wherever they stand, not just
      // at the start of a word.
      switch (Fold(c)) {
        case '"':
          ReadMessage();
          break;
        case '(':
          ReadSwitch();
          break;
        case 'H':
          ReadHalt();
          break;
        case 'K':
          ReadContact();
          break;
        case 'N':
          ReadNegation();
          break;
        case 'P':
          ReadPause();
          break;
        case 'R':
        case 'S':
        case 'W':
          ReadArticle();
          break;
        case '{':
          SkipComment();
          break;
        default:
          break;
      }
      if (result_.errorCode != 0) return;
    }
    // A piece without a condition or without an action is dropped silently and does not count in
    // the summary; the blank rest after the last full stop goes this way.
    if (!command_->conditions.empty() && !command_->actions.empty())
      result_.commands.push_back(std::move(command_));
  }

  // Up to the "(" of a condition; a ")" or the end first is an error.
  bool SkipToOpening() {
    // What stands before the parenthesis is passed over, so "Kontakt(3,4)" reads like "K(3,4)".
    for (;;) {
      const int c = Get();
      if (c == kEnd || c == ')') return Error(kErrOpeningParenthesis);
      if (c == '(') return true;
    }
  }

  // Up to ")", keeping what is above a blank.
  bool CollectPlain(QByteArray& text, int unclosedCode) {
    for (;;) {
      const int c = Get();
      if (c == kEnd) return Error(unclosedCode);
      if (c == ')') return true;
      // Dropping blanks joins what they parted: "K(1 2)" gives the text "12", hence decoder 12 and
      // contact 12. Two numbers need a comma or another visible character between them.
      if (c > 32) text.append(static_cast<char>(c));
    }
  }

  // Up to ")", reading the "Ü", "ü" and "ß" of the DOS and Windows code pages and of
  // UTF-8 as the ANSI "Ü" and "ß", so "GRÜN" and "WEIß" match however the file was
  // written; what is not above a blank is dropped.
  bool CollectArticle(QByteArray& text, int unclosedCode) {
    for (;;) {
      int c = Get();
      if (c == kEnd) return Error(unclosedCode);
      if (c == ')') return true;
      // 220 and 223 need no case of their own, being the target values already.
      if (c == 129 || c == 154 || c == 252) {
        c = kUmlautU;
      } else if (c == 225) {
        c = kSharpS;
      } else if (c == 0xC3 && (Peek() == 0x9C || Peek() == 0xBC || Peek() == 0x9F)) {
        // The second byte is taken only after Peek has recognised it, so 0xC3 before any other
        // byte stays a character of its own.
        c = Get() == 0x9F ? kSharpS : kUmlautU;
      }
      if (c > 32) text.append(static_cast<char>(c));
    }
  }

  // A decoder number, contact number or address at the start of text. When the
  // digits stop at a character, they are taken off the text (the character stays);
  // when the whole text is the number, the text stays as it was, so that a second
  // number reads the same value again: K(5) is decoder 5, contact 5.
  bool ReadNumber(QByteArray& text, int maximum, int wrongCode, int missingCode, int& value) {
    DropSeparators(text);
    if (text.isEmpty()) return Error(missingCode);
    qsizetype digits = 0;
    long long number = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      // The value stops growing once it is above 65535, so a long row of digits cannot overflow,
      // while the count goes on and covers them all: 99999999 stays at 99999 and is too large for
      // a decoder or a contact.
      if (number <= std::numeric_limits<uint16_t>::max()) number = number * 10 + (text[digits] - '0');
      ++digits;
    }
    // Example: "3,7" gives 3 and leaves ",7"; the next call drops the comma and reads 7.
    if (digits < text.size()) text.remove(0, digits);
    // Zero also stands for no digits at all, so "K(x)" reports a wrong number, not a missing one.
    if (number == 0 || number > maximum) return Error(wrongCode);
    value = static_cast<int>(number);
    return true;
  }

  bool ReadKeyword(QByteArray& text, int missingCode, QByteArray& keyword) {
    DropSeparators(text);
    // "(12,)" ends here, as nothing follows the comma. "(12)" does not: ReadNumber left the "12"
    // in place, and it is then tried as the keyword.
    if (text.isEmpty()) return Error(missingCode);
    qsizetype n = 0;
    while (n < text.size() && !IsSeparator(static_cast<uint8_t>(text[n])))
      ++n;
    keyword = FoldAll(text.left(n));
    text.remove(0, n);
    return true;
  }

  void ReadContact() {
    QByteArray text;
    if (!SkipToOpening() || !CollectPlain(text, kErrContactUnclosed)) return;
    int decoder = 0;
    int contact = 0;
    if (!ReadNumber(text, 15, kErrDecoderWrong, kErrDecoderMissing, decoder)) return;
    if (!ReadNumber(text, 16, kErrContactWrong, kErrContactMissing, contact)) return;
    // An opening parenthesis among the collected characters shows that an earlier one was not
    // closed: "K(1,2 K(3,4)" collects "1,2K(3,4", and after both numbers "K(3,4" is left.
    if (text.contains('(')) {
      Error(kErrClosingParenthesis);
      return;
    }
    command_->conditions.push_back(std::make_unique<ContactCondition>(
        static_cast<uint8_t>(decoder), static_cast<uint8_t>(contact), negate_));
    // A negation serves one condition: in "NICHT K(1,2) K(1,3)" the second is plain again.
    negate_ = false;
  }

  void ReadArticle() {
    QByteArray text;
    if (!SkipToOpening() || !CollectArticle(text, kErrArticleUnclosed)) return;
    int address = 0;
    // The limit also keeps the address from 1 to maxMagAdr_ before it is narrowed to 16 bits
    // below.
    if (!ReadNumber(text, maxMagAdr_, kErrArticleAddressWrong, kErrArticleAddressMissing, address)) return;
    const SolenoidArticle* article = directory_.FindByAddress(static_cast<uint16_t>(address));
    // A condition needs its article at reading time, whereas a switching action without one only
    // sets the warning flag.
    if (article == nullptr) {
      Error(kErrArticleMissing);
      return;
    }
    QByteArray keyword;
    if (!ReadKeyword(text, kErrArticleKeywordMissing, keyword)) return;
    QString why;
    // The article itself judges the keyword, and its reason in why becomes the error text.
    const int position = article->PositionFromKeyword(platform::AnsiToUnicode(keyword), why);
    if (position < 0) {
      Error(kErrArticleKeyword, why);
      return;
    }
    command_->conditions.push_back(std::make_unique<ArticleCondition>(
        static_cast<uint16_t>(address), static_cast<uint8_t>(position), negate_));
    negate_ = false;
  }

  void ReadSwitch() {
    QByteArray text;
    // The opening parenthesis was what led here, so there is no SkipToOpening first.
    if (!CollectArticle(text, kErrSwitchUnclosed)) return;
    int address = 0;
    if (!ReadNumber(text, maxMagAdr_, kErrSwitchAddressWrong, kErrSwitchAddressMissing, address)) return;
    const SolenoidArticle* article = directory_.FindByAddress(static_cast<uint16_t>(address));
    if (article == nullptr) result_.missingArticle = true;
    QByteArray keyword;
    if (!ReadKeyword(text, kErrSwitchKeywordMissing, keyword)) return;
    QString why;
    int position = -1;
    if (article != nullptr) {
      position = article->PositionFromKeyword(platform::AnsiToUnicode(keyword), why);
    } else {
      // With no article to ask, the general table decides; such an action is kept and finds its
      // article, if there is one by then, when it fires.
      position = KeywordTablePosition(keyword);
      why = QStringLiteral("unmögliche Stellung!");
    }
    if (position < 0) {
      Error(kErrSwitchKeyword, why);
      return;
    }
    // Takes the delay gathered so far, so a PAUSE acts on the switching actions after it, not on
    // those before it.
    command_->actions.push_back(std::make_unique<SwitchAction>(static_cast<uint16_t>(address),
                                                               static_cast<uint8_t>(position), delay_));
  }

  void ReadMessage() {
    // An unclosed text swallows the rest of the file, so the error names the line of the opening
    // quote instead of the last one.
    const int startLine = line_;
    QByteArray text;
    for (;;) {
      const int c = Get();
      if (c == kEnd) {
        Error(kErrMessageUnclosed, {}, startLine);
        return;
      }
      if (c == '"') break;
      // Bytes beyond the limit are still consumed up to the closing quote, only not kept. Blanks
      // and line ends belong to the text here.
      if (text.size() < kMaxMessageBytes) text.append(static_cast<char>(c));
    }
    command_->actions.push_back(std::make_unique<MessageAction>(text));
  }

  // The letters after the first one of a word, folded.
  QByteArray ReadLetters(char first, int count) {
    QByteArray word(1, first);
    // Takes exactly count bytes, letters or not. At the end of the file the word comes out shorter
    // and so fails the caller's comparison.
    for (int i = 0; i < count; ++i) {
      const int c = Get();
      if (c == kEnd) break;
      word.append(static_cast<char>(Fold(c)));
    }
    return word;
  }

  void WordError(const QByteArray& word) {
    Error(kErrWord, QStringLiteral("\n\r") + platform::AnsiToUnicode(word));
  }

  void ReadHalt() {
    const QByteArray word = ReadLetters('H', 3);
    if (word != "HALT") {
      WordError(word);
      return;
    }
    command_->actions.push_back(std::make_unique<HaltAction>());
  }

  void ReadNegation() {
    QByteArray word = ReadLetters('N', 2);
    // Three letters tell NOT from NICHT. The second call needs a first letter too, which mid(1)
    // cuts off again: "NIC" and "NHT" make "NICHT".
    if (word == "NIC") word += ReadLetters('N', 2).mid(1);
    if (word != "NOT" && word != "NICHT") {
      WordError(word);
      return;
    }
    negate_ = true;
  }

  void ReadPause() {
    // The parenthesis is part of the word, so it must follow without a blank: "PAUSE (" is a word
    // error.
    const QByteArray word = ReadLetters('P', 5);
    if (word != "PAUSE(") {
      WordError(word);
      return;
    }
    QByteArray text;
    for (;;) {
      const int c = Get();
      if (c == kEnd) {
        Error(kErrPauseUnclosed);
        return;
      }
      if (c == ')') break;
      text.append(static_cast<char>(c));
    }
    DropSeparators(text);
    if (text.isEmpty()) {
      Error(kErrPauseEmpty);
      return;
    }
    // A signed 32-bit number of seconds, read up to the first character that is none.
    qsizetype i = 0;
    bool minus = false;
    if (text[0] == '+' || text[0] == '-') {
      minus = text[0] == '-';
      ++i;
    }
    long long seconds = 0;
    qsizetype digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      seconds = seconds * 10 + (text[i] - '0');
      ++i;
      ++digits;
      // Leaving the loop here keeps the multiplication far from overflow; the check below then
      // refuses the value.
      if (seconds > std::numeric_limits<int32_t>::max()) break;
    }
    // The due ticks are compared across the counter's wrap, which holds for delays
    // below 2^31 ms (24 days): a longer one would look like a tick in the past.
    const long long total = static_cast<long long>(delay_) + seconds * 1000;
    // The largest single pause is 2147483 seconds; one more exceeds the limit in milliseconds.
    // "+5" is accepted, a minus sign never, and "2.5" counts as 2 because reading stops at the
    // point.
    if (digits == 0 || minus || seconds > std::numeric_limits<int32_t>::max() ||
        total > std::numeric_limits<int32_t>::max()) {
      Error(kErrPauseValue);
      return;
    }
    delay_ = static_cast<uint32_t>(total);
  }

  // Comments do not nest: the first closing brace ends them. One left open runs to the end of the
  // file without an error.
  void SkipComment() {
    for (;;) {
      const int c = Get();
      if (c == kEnd || c == '}') return;
    }
  }

  // bytes_ and directory_ are references, so both must outlive the reader; ReadCommands uses it up
  // within one expression.
  const QByteArray& bytes_;
  std::shared_ptr<const QString> fileName_;
  const AddressDirectory& directory_;
  int maxMagAdr_;
  qsizetype pos_ = 0;
  int line_ = 1;
  int previous_ = 0;
  bool negate_ = false;
  uint32_t delay_ = 0;
  std::unique_ptr<AutomationCommand> command_;
  ReadResult result_;
};

void Inform(const QString& text, const QString& caption) {
  platform::CurrentUi().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace

QString CommandFileErrorText(int code) {
  switch (code) {
    case kErrSwitchAddressWrong:
      return QStringLiteral("Falsche Decoderadresse in Schaltanweisung!");
    case kErrSwitchAddressMissing:
    case kErrArticleAddressMissing:
      return QStringLiteral("Decoderadresse fehlt!");
    case kErrSwitchUnclosed:
    case kErrSwitchKeywordMissing:
      return QStringLiteral("Schaltanweisung unvollständig!");
    case kErrArticleMissing:
      return QStringLiteral("Decoderadresse in Magnetartikelbedingung existiert nicht!");
    case kErrArticleAddressWrong:
      return QStringLiteral("Falsche Decoderadresse in Magnetartikelbedingung!");
    case kErrArticleUnclosed:
    case kErrArticleKeywordMissing:
      return QStringLiteral("Magnetartikelbedingung unvollständig!");
    case kErrOpeningParenthesis:
      return QStringLiteral("Klammer \"(\" fehlt!");
    case kErrClosingParenthesis:
      return QStringLiteral("Klammer \")\" fehlt!");
    case kErrDecoderWrong:
      return QStringLiteral("Falsche Decodernummer in Kontaktbedingung!");
    case kErrDecoderMissing:
    case kErrContactMissing:
    case kErrContactUnclosed:
      return QStringLiteral("Kontaktbedingung unvollständig!");
    case kErrContactWrong:
      return QStringLiteral("Falsche Kontaktnummer in Kontaktbedingung!");
    case kErrMessageUnclosed:
      return QStringLiteral("Abschließendes Anführungszeichen (\") fehlt!");
    case kErrPauseUnclosed:
      return QStringLiteral("Schließende Klammer für Wartezeit fehlt!");
    case kErrPauseEmpty:
      return QStringLiteral("Wartezeitangabe fehlt im Pausebefehl!");
    case kErrPauseValue:
      return QStringLiteral("Ungültige Zeitangabe im Pausebefehl!");
    default:
      return {};
  }
}

// Compares bytes exactly, so the keyword must already be folded and its umlauts mapped; \xDC and
// \xDF are the kUmlautU and kSharpS that CollectArticle puts in.
int KeywordTablePosition(const QByteArray& keyword) {
  if (keyword == "LINKS" || keyword == "ROT" || keyword == "ABZWEIG") return 0;
  if (keyword == "RECHTS" || keyword == "GRUEN" || keyword == "GR\xDCN" || keyword == "WEISS" ||
      keyword == "WEI\xDF" || keyword == "KREUZEN")
    return 1;
  if (keyword == "GELB" || keyword == "MITTE") return 2;
  return -1;
}

ReadResult ReadCommands(const QByteArray& bytes, const std::shared_ptr<const QString>& fileName,
                        const AddressDirectory& directory, int maxMagAdr) {
  return Reader(bytes, fileName, directory, maxMagAdr).Read();
}

QString ErrorMessage(const ReadResult& result) {
  if (!result.Failed()) return {};
  // For these codes CommandFileErrorText has no text, so the one stored with the result is used.
  const bool own = result.errorCode == kErrSwitchKeyword || result.errorCode == kErrArticleKeyword ||
                   result.errorCode == kErrWord;
  return QString::asprintf("Fehler in Zeile %d:", result.errorLine) +
         (own ? result.errorText : CommandFileErrorText(result.errorCode));
}

QString SummaryMessage(const ReadResult& result) {
  return QString::asprintf("%d Befehle in %d Zeilen gelesen.", static_cast<int>(result.commands.size()),
                           result.lines);
}

QString WarningMessage(const ReadResult& result) {
  if (!result.missingArticle) return {};
  return QStringLiteral(
      "Warnung:  In der Befehlsdatei sind Magnetartikel angesprochen, die nicht in den aktuell geladenen "
      "Gleisbildern enthalten sind!");
}

int LoadCommandFile(const std::shared_ptr<const QString>& fileName, CommandList& list, bool quiet,
                    const AddressDirectory& directory, int maxMagAdr) {
  if (!fileName) return 0;
  QFile file(*fileName);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray bytes = file.readAll();
  file.close();
  ReadResult result = ReadCommands(bytes, fileName, directory, maxMagAdr);
  if (result.Failed()) {
    Inform(ErrorMessage(result), *fileName);
    // This call has appended nothing yet, so what can go here are commands already in the list
    // under the same name object.
    list.RemoveCommandsOfFile(fileName.get());
    return 0;
  }
  const int count = static_cast<int>(result.commands.size());
  if (!quiet) {
    Inform(SummaryMessage(result), *fileName);
    if (result.missingArticle) Inform(WarningMessage(result), *fileName);
  }
  // Appending comes after the boxes, so none of these commands can fire while they are open. Each
  // Append raises the generation, which ends a pass under way after its current action.
  for (auto& command : result.commands)
    list.Append(std::move(command));
  return count;
}

}  // namespace taviro
