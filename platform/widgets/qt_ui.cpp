/*
 * Implements the programs' user interface with Qt widgets. MessageBox lets BuildMessageBox turn
 * the style bits into a box whose buttons carry their numeric answers as a property, runs it and
 * reads the pressed button's answer back through MessageBoxAnswer. The help calls that show
 * something go through EnsureHelp, which creates the one window when needed and settles its parent
 * first. Progress windows come from the registered factory or, without one, from PlainProgress.
 */
#include "platform/widgets/qt_ui.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/widgets/help_window.h"

namespace platform {
namespace {

constexpr const char* kIdProperty = "taviroId";
constexpr int kHelpId = 998;

struct ButtonSpec {
  int id;
  const char* text;
  QMessageBox::ButtonRole role;
};

// The buttons of each box type, left to right, as Windows lays them out.
std::vector<ButtonSpec> ButtonsOf(unsigned type) {
  // The order counts for more than the layout: BuildMessageBox takes the default button by its
  // index in this list.
  switch (type) {
    case MB_OKCANCEL:
      return {{IDOK, "OK", QMessageBox::AcceptRole}, {IDCANCEL, "Abbrechen", QMessageBox::RejectRole}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "Abbrechen", QMessageBox::RejectRole},
              {IDRETRY, "Wiederholen", QMessageBox::AcceptRole},
              {IDIGNORE, "Ignorieren", QMessageBox::ActionRole}};
    case MB_YESNOCANCEL:
      return {{IDYES, "Ja", QMessageBox::YesRole},
              {IDNO, "Nein", QMessageBox::NoRole},
              {IDCANCEL, "Abbrechen", QMessageBox::RejectRole}};
    case MB_YESNO:
      return {{IDYES, "Ja", QMessageBox::YesRole}, {IDNO, "Nein", QMessageBox::NoRole}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "Wiederholen", QMessageBox::AcceptRole},
              {IDCANCEL, "Abbrechen", QMessageBox::RejectRole}};
    default:
      return {{IDOK, "OK", QMessageBox::AcceptRole}};
  }
}

QMessageBox::Icon IconOf(unsigned style) {
  // The icon is a number within the mask, not a set of flags: the Win32 value 0x30 for the
  // exclamation mark contains the bits of both 0x10 and 0x20, so the masked value is compared as a
  // whole.
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The plain progress window used until the dialog helpers register theirs.
class PlainProgress : public ProgressWindow {
 public:
  explicit PlainProgress(const QString& text) : window_(new QWidget(nullptr, Qt::Tool)) {
    window_->setObjectName(QStringLiteral("MSG_DIALOG"));
    window_->setWindowTitle(QApplication::applicationDisplayName());
    label_ = new QLabel(window_);
    label_->setObjectName(QStringLiteral("id108"));
    label_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(window_);
    layout->addWidget(label_);
    text_ = text;
    label_->setText(PlainLines(text_));
    window_->show();
  }
  // The window has no parent that would free it; the label goes with it as its child.
  ~PlainProgress() override { delete window_; }
  void Append(const QString& text) override {
    // The text is kept as it was passed in and converted anew for display, so Text returns it
    // unconverted.
    text_ += text;
    label_->setText(PlainLines(text_));
    // Paints at once, since a caller busy with its work may not return to the event loop for a
    // while.
    label_->repaint();
  }
  QString Text() const override { return text_; }

 private:
  QWidget* window_;
  QLabel* label_ = nullptr;
  QString text_;
};

}  // namespace

bool SilentRun() {
  // Just the exact value "1" counts; unset, empty or "0" means a normal run.
  return qEnvironmentVariable("TAVIRO_SILENT") == QLatin1String("1");
}

std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, const QString& caption, unsigned style,
                                             QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setObjectName(QStringLiteral("MessageBox"));
  box->setWindowTitle(caption);
  box->setText(PlainLines(text));
  // Without this Qt would guess the format, and a message that looks like HTML would be shown as
  // markup.
  box->setTextFormat(Qt::PlainText);
  box->setIcon(IconOf(style));

  unsigned type = style & MB_TYPEMASK;
  // Reset here although ButtonsOf has a default of its own, because the escape choice below
  // compares type with MB_OK.
  if (type > MB_RETRYCANCEL) type = MB_OK;
  const std::vector<ButtonSpec> specs = ButtonsOf(type);
  // The shift turns the default bits into an index: 0x100 gives 1, the second button. 0x200 on a
  // Yes/No box gives 2, which is past its two buttons and becomes 0.
  unsigned def = (style & MB_DEFMASK) >> 8;
  if (def >= specs.size()) def = 0;  // a default beyond the last button falls back to the first
  QPushButton* escape = nullptr;
  for (size_t i = 0; i < specs.size(); ++i) {
    QPushButton* button = box->addButton(QString::fromUtf8(specs[i].text), specs[i].role);
    button->setProperty(kIdProperty, specs[i].id);
    button->setObjectName(QStringLiteral("id%1").arg(specs[i].id));
    if (i == def) box->setDefaultButton(button);
    if (specs[i].id == IDCANCEL || (type == MB_OK && specs[i].id == IDOK)) escape = button;
  }
  // Added after the loop and not counted in specs, so the default bits cannot select the help
  // button.
  if (style & MB_HELP) {
    QPushButton* help = box->addButton(QStringLiteral("&Hilfe"), QMessageBox::HelpRole);
    help->setProperty(kIdProperty, kHelpId);
    help->setObjectName(QStringLiteral("id998"));
  }
  // Boxes without a cancel-like button cannot be closed with Escape, as in Windows.
  box->setEscapeButton(escape);
  // With no escape button the title bar's close button goes too, so that the user has to choose an
  // answer.
  if (!escape) box->setWindowFlag(Qt::WindowCloseButtonHint, false);
  return box;
}

int MessageBoxAnswer(const QMessageBox& box) {
  QAbstractButton* clicked = box.clickedButton();
  // 0 stands for "no button", so no button may use it as its answer.
  if (!clicked) return 0;
  return clicked->property(kIdProperty).toInt();
}

QtUi::QtUi() = default;

QtUi::~QtUi() {
  // The pointer is already null if a dialog that had become the window's parent deleted it, and
  // deleting null does nothing.
  delete help_.data();
}

int QtUi::MessageBox(const QString& text, const QString& caption, unsigned style) {
  // An owner destroyed in the meantime reads as null here, and the active window takes its place.
  QWidget* parent = owner_ ? owner_.data() : QApplication::activeWindow();
  auto box = BuildMessageBox(text, caption, style, parent);
  for (;;) {
    box->exec();
    const int answer = MessageBoxAnswer(*box);
    if (answer == kHelpId) {
      // The help button opens the program's help and leaves the question open.
      ShowHelp(programHelp_, 0);
      continue;
    }
    if (answer != 0) return answer;
    // Closed without a button (only possible where Escape is allowed).
    return (style & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
  }
}

std::unique_ptr<ProgressWindow> QtUi::ShowMessageWindow(const QString& text) {
  if (progressFactory_) return progressFactory_(text);
  return std::make_unique<PlainProgress>(text);
}

HelpWindow& QtUi::EnsureHelp() {
  // Also null after a dialog that was the window's parent has been destroyed; the new window then
  // starts without a book or history.
  if (!help_) help_ = new HelpWindow(nullptr);
  // Asked for from a dialog (its help button), the help stands in front of it and
  // can be used while the dialog waits: it becomes the dialog's window. Otherwise it
  // is a window of its own again.
  QWidget* dialog = QApplication::activeModalWidget();
  // The help window must not become its own parent.
  if (dialog == help_.data()) dialog = nullptr;
  if (help_->parentWidget() != dialog) {
    // Changing the parent hides a window and can lose its place, so the geometry is saved and put
    // back if it was visible. The callers show it again through Present.
    const QRect placed = help_->geometry();
    const bool shown = help_->isVisible();
    help_->setParent(dialog, Qt::Window);
    if (shown) help_->setGeometry(placed);
  }
  return *help_;
}

void QtUi::ShowHelp(const QString& helpFile, uint32_t context) {
  const QString file = helpFile.isEmpty() ? programHelp_ : helpFile;
  EnsureHelp().ShowContext(file, context);
}

void QtUi::ShowHelpOnHelp() {
  EnsureHelp().ShowHelpOnHelp();
}

void QtUi::QuitHelp() {
  // Closing just hides the window, so help_ stays set and the next call reuses it.
  if (help_) help_->close();
}

void QtUi::Beep(int /*note*/) {
  ++beeps_;
  if (SilentRun()) return;
  QApplication::beep();
}

}  // namespace platform
