/*
 * Answers the program's questions without showing windows and holds the switch for the interface
 * in use. CurrentUi hands out the registered interface or a silent fallback, and callers go
 * through its virtual methods. DefaultAnswer turns style bits into a button and is shared by the
 * silent, collecting and scripted variants; the latter two also keep what was asked for later
 * inspection.
 */
#include "platform/ui.h"

namespace platform {
namespace {

// Headless default: nobody to ask, so every box takes its default button, except
// that a box offering to try again is given up: with nobody there to mend the
// cause, "Wiederholen" would ask the same question for ever.
class SilentUi : public UserInterface {
 public:
  int MessageBox(const QString&, const QString&, unsigned style) override {
    const unsigned type = style & MB_TYPEMASK;
    if (type == MB_ABORTRETRYIGNORE) return IDABORT;
    if (type == MB_RETRYCANCEL) return IDCANCEL;
    return DefaultAnswer(style);
  }
  std::unique_ptr<ProgressWindow> ShowMessageWindow(const QString& text) override;
  void ShowHelp(const QString&, uint32_t) override {}
  void Beep(int) override {}
};

// Gathers the text without displaying it, so callers in a silent run still get a window object to
// append to.
class TextProgress : public ProgressWindow {
 public:
  explicit TextProgress(QString text) : text_(std::move(text)) {}
  void Append(const QString& text) override { text_ += text; }
  QString Text() const override { return text_; }

 private:
  QString text_;
};

std::unique_ptr<ProgressWindow> SilentUi::ShowMessageWindow(const QString& text) {
  return std::make_unique<TextProgress>(text);
}

// Not owned: a registered interface must stay alive until another one or nullptr is set.
UserInterface* g_current = nullptr;

}  // namespace

// Records its text into the scripted interface when it closes.
class ScriptedProgress : public ProgressWindow {
 public:
  ScriptedProgress(ScriptedUi& owner, QString text) : owner_(owner), text_(std::move(text)) {}
  // The text reaches the owner only on destruction, so the window must be destroyed before its
  // ScriptedUi.
  ~ScriptedProgress() override { owner_.progress_.push_back(text_); }
  void Append(const QString& text) override { text_ += text; }
  QString Text() const override { return text_; }

 private:
  ScriptedUi& owner_;
  QString text_;
};

UserInterface& CurrentUi() {
  static SilentUi silent;
  return g_current ? *g_current : silent;
}

void SetCurrentUi(UserInterface* ui) {
  g_current = ui;
}

QString PlainLines(const QString& text) {
  QString plain = text;
  // Pairs go before the lone "\r": replaced singly, the "\r" of "\n\r" would become a second line
  // break.
  plain.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return plain;
}

int DefaultAnswer(unsigned style) {
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},             // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},            // MB_YESNO
      {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
  };
  // MB_YESNO | MB_DEFBUTTON2 is 0x0104: type 4, button 1, hence IDNO. Unknown types count as MB_OK
  // and unknown buttons as the first; short rows repeat their last answer to fill three places.
  unsigned type = style & MB_TYPEMASK;
  if (type > 5) type = 0;
  unsigned def = (style & MB_DEFMASK) >> 8;
  if (def > 2) def = 0;
  return kButtons[type][def];
}

int CollectingUi::MessageBox(const QString& text, const QString&, unsigned style) {
  texts_.push_back(text);
  return DefaultAnswer(style);
}

std::unique_ptr<ProgressWindow> CollectingUi::ShowMessageWindow(const QString&) {
  // Null here, so callers must test the pointer before appending.
  return nullptr;
}

void CollectingUi::ShowHelp(const QString&, uint32_t) {}

void CollectingUi::Beep(int) {}

int ScriptedUi::MessageBox(const QString& text, const QString& caption, unsigned style) {
  int answer = DefaultAnswer(style);
  // Scripted answers are used up in order, one per box, and are not checked against the buttons
  // the box offers.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  boxes_.push_back({text, caption, style, answer});
  return answer;
}

std::unique_ptr<ProgressWindow> ScriptedUi::ShowMessageWindow(const QString& text) {
  return std::make_unique<ScriptedProgress>(*this, text);
}

}  // namespace platform
