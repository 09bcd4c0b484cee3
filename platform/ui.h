#pragma once
// What the model asks of the user, without knowing the windows.
//
// The windows register a UserInterface that shows real message boxes and the
// help window; tests install a ScriptedUi that answers from a script and records
// every question. Texts are the program's own German texts, with their "\n\r".
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <QString>

namespace platform {

// Answers of a message box.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Message box style bits (the Windows values).
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
inline constexpr unsigned MB_ICONHAND = 0x0010;  // stop
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONASTERISK = 0x0040;  // information
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONMASK = 0x00F0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x0200;
inline constexpr unsigned MB_DEFMASK = 0x0F00;
inline constexpr unsigned MB_HELP = 0x4000;  // adds a help button that opens the program's help

// A modeless progress window (the message window of the dialog helpers).
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;  // closes the window
  virtual void Append(const QString& text) = 0;
  virtual QString Text() const = 0;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // A modal message box; returns one of the ID answers.
  virtual int MessageBox(const QString& text, const QString& caption, unsigned style) = 0;
  // Opens the progress window showing text.
  virtual std::unique_ptr<ProgressWindow> ShowMessageWindow(const QString& text) = 0;
  // Opens the help file at a context number; context 0 opens the index.
  virtual void ShowHelp(const QString& helpFile, uint32_t context) = 0;
  // A short tone; note is the sound driver's note value.
  virtual void Beep(int note) = 0;
  // The help on using the help window itself.
  virtual void ShowHelpOnHelp() {}
  // The program ends: its help window closes.
  virtual void QuitHelp() {}
};

// The interface the suite uses: the registered one, or a silent one that answers
// every box with its default button when nothing is registered (headless runs).
UserInterface& CurrentUi();
void SetCurrentUi(UserInterface* ui);  // nullptr restores the silent default

// Windows texts end their lines with "\n\r" (or "\r\n", or a lone "\r"); Qt and
// the terminal want plain "\n".
QString PlainLines(const QString& text);

// The answer a box gives when the user just presses Enter: its default button.
int DefaultAnswer(unsigned style);

// Records every question and answers from a script (then with the default button).
class ScriptedUi : public UserInterface {
 public:
  struct Box {
    QString text;
    QString caption;
    unsigned style;
    int answer;
  };
  void Answer(int id) { answers_.push_back(id); }
  void Answer(std::initializer_list<int> ids) { answers_.insert(answers_.end(), ids); }

  const std::vector<Box>& Boxes() const { return boxes_; }
  const std::vector<QString>& ProgressTexts() const { return progress_; }  // final text of each window
  const std::vector<std::pair<QString, uint32_t>>& HelpCalls() const { return help_; }
  int Beeps() const { return beeps_; }
  void Clear() {
    boxes_.clear();
    progress_.clear();
    help_.clear();
    beeps_ = 0;
  }

  int MessageBox(const QString& text, const QString& caption, unsigned style) override;
  std::unique_ptr<ProgressWindow> ShowMessageWindow(const QString& text) override;
  void ShowHelp(const QString& helpFile, uint32_t context) override { help_.emplace_back(helpFile, context); }
  void Beep(int) override { ++beeps_; }

 private:
  friend class ScriptedProgress;
  std::deque<int> answers_;
  std::vector<Box> boxes_;
  std::vector<QString> progress_;
  std::vector<std::pair<QString, uint32_t>> help_;
  int beeps_ = 0;
};

// Keeps the texts of the message boxes instead of showing them, each box answered
// with its default button; there is no progress window, help or tone. For the runs
// without windows: a conversion, an import, a listing, a check.
class CollectingUi : public UserInterface {
 public:
  int MessageBox(const QString& text, const QString& caption, unsigned style) override;
  std::unique_ptr<ProgressWindow> ShowMessageWindow(const QString& text) override;
  void ShowHelp(const QString& helpFile, uint32_t context) override;
  void Beep(int note) override;
  // The texts in the order shown; the last one (empty without any).
  const std::vector<QString>& Texts() const { return texts_; }
  QString Last() const { return texts_.empty() ? QString() : texts_.back(); }

 private:
  std::vector<QString> texts_;
};

// Installs a UserInterface for the lifetime of the object (tests).
class ScopedUi {
 public:
  explicit ScopedUi(UserInterface& ui) { SetCurrentUi(&ui); }
  ~ScopedUi() { SetCurrentUi(nullptr); }
  ScopedUi(const ScopedUi&) = delete;
  ScopedUi& operator=(const ScopedUi&) = delete;
};

}  // namespace platform
