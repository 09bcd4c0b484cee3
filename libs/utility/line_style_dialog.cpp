/*
 * Lets the user pick a line width and one of five pen styles, and hands them over only when they
 * are valid. The constructor keeps the caller's values in style_ and width_ and builds the widgets
 * from them. Arrow clicks go through Step(), which edits the text of the width field and nothing
 * else. OK goes through accept(), which checks that text and only then writes the two members, so
 * after a cancel Style() and Width() still return the starting values.
 */
#include "libs/utility/line_style_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "libs/utility/haldo.h"
#include "platform/ui.h"

namespace haldo {
namespace {

// Limits the arrows only; a typed width is checked against maxWidth_ in accept().
constexpr int kMaxStep = 99;
// The index is the style number; SampleIcon() lists its pens in the same order.
const char* const kStyleNames[5] = {"solid", "dashed", "dot", "dashdot", "dashdotdot"};

// style indexes the pen table directly and must lie between 0 and 4.
QIcon SampleIcon(int style) {
  static const Qt::PenStyle kPens[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                        Qt::DashDotDotLine};
  QPixmap pixmap(64, 12);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::black, 1, kPens[style]));
  painter.drawLine(2, 6, 61, 6);
  return QIcon(pixmap);
}

}  // namespace

LineStyleDialog::LineStyleDialog(QWidget* parent, int style, int width, int maxWidth, const QString& helpFile,
                                 uint32_t helpContext)
    : QDialog(parent),
      style_(style),
      width_(width),
      maxWidth_(maxWidth),
      helpFile_(helpFile),
      helpContext_(helpContext) {
  setObjectName(QStringLiteral("LINIENART"));
  setWindowTitle(QStringLiteral("Linien"));

  auto* widthGroup = new QGroupBox(QStringLiteral("Linienstärke"), this);
  edit_ = new QLineEdit(QString::number(width), widthGroup);
  edit_->setObjectName(QStringLiteral("id104"));
  edit_->setMaxLength(5);
  bar_ = new QScrollBar(Qt::Vertical, widthGroup);
  bar_->setObjectName(QStringLiteral("id105"));
  // The bar is only a pair of arrows: it sits in the middle and every step is undone.
  bar_->setRange(0, 2);
  bar_->setValue(1);
  bar_->setFixedHeight(edit_->sizeHint().height() + 8);
  auto* widthRow = new QHBoxLayout(widthGroup);
  widthRow->addWidget(edit_);
  widthRow->addWidget(bar_);

  auto* styleGroup = new QGroupBox(QStringLiteral("Linienart"), this);
  auto* grid = new QGridLayout(styleGroup);
  for (int i = 0; i < 5; ++i) {
    radios_[i] = new QRadioButton(QString::fromLatin1(kStyleNames[i]), styleGroup);
    radios_[i]->setObjectName(QStringLiteral("id%1").arg(160 + i));
    auto* sample = new QPushButton(styleGroup);
    sample->setObjectName(QStringLiteral("id%1").arg(201 + i));
    sample->setIcon(SampleIcon(i));
    sample->setIconSize(QSize(64, 12));
    // Without this a focused sample button would become the default button, and Enter would press
    // it instead of OK. The same holds for Cancel and Help below.
    sample->setAutoDefault(false);
    // A click on the picture selects its radio button. That button is also the context of the
    // connection, which therefore ends with it.
    connect(sample, &QPushButton::clicked, radios_[i], [radio = radios_[i]] { radio->setChecked(true); });
    grid->addWidget(radios_[i], i, 0);
    grid->addWidget(sample, i, 1);
  }
  // A style outside 0 to 4 leaves all buttons unchecked, and accept() then returns it unchanged
  // unless the user picks one.
  if (style >= 0 && style < 5) radios_[style]->setChecked(true);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("id2"));
  cancel->setAutoDefault(false);
  auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
  help->setObjectName(QStringLiteral("id998"));
  help->setAutoDefault(false);
  help->setVisible(!helpFile_.isEmpty());
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  buttons->addStretch(1);

  auto* groups = new QVBoxLayout;
  groups->addWidget(widthGroup);
  groups->addWidget(styleGroup);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(groups, 1);
  layout->addLayout(buttons);

  // Leads to the override below, so OK cannot close the dialog past the width check.
  connect(ok, &QPushButton::clicked, this, &LineStyleDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { platform::CurrentUi().ShowHelp(helpFile_, helpContext_); });
  connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
    // The upper arrow of a vertical bar steps towards the minimum in Qt's terms.
    if (action == QAbstractSlider::SliderSingleStepSub) Step(+1);
    // The lower arrow moves the bar towards its maximum, yet it has to make the line thinner.
    if (action == QAbstractSlider::SliderSingleStepAdd) Step(-1);
    // Qt emits this signal after moving the slider position but before taking it over as the
    // value. Resetting it here keeps the bar at 1, with room for a step in both directions next
    // time.
    bar_->setSliderPosition(1);
  });
  FocusWidth();
}

// Text that is no number counts as 1: from "abc" the upper arrow gives 2, while the lower one
// would give 0 and only beeps. At 99 the upper arrow beeps as well, and the field keeps its text.
void LineStyleDialog::Step(int delta) {
  bool ok = false;
  int value = edit_->text().trimmed().toInt(&ok);
  if (!ok) value = 1;
  const int next = value + delta;
  if (next < 1 || next > kMaxStep) {
    BEEP(1);
  } else {
    edit_->setText(QString::number(next));
  }
  FocusWidth();
}

// Selects the whole text so that the next digit typed replaces the old width.
void LineStyleDialog::FocusWidth() {
  edit_->setFocus();
  edit_->selectAll();
}

// A width that is no number or lies outside 1 to maxWidth_ brings a message and leaves the dialog
// open, with both members untouched.
void LineStyleDialog::accept() {
  bool ok = false;
  const int value = edit_->text().trimmed().toInt(&ok);
  if (!ok || value < 1 || value > maxWidth_) {
    platform::CurrentUi().MessageBox(
        QStringLiteral("Ungültige Linienstärke!\n\rMinimum=1, Maximum=%1").arg(maxWidth_),
        QStringLiteral("Linienart"), platform::MB_OK | platform::MB_ICONINFORMATION);
    FocusWidth();
    return;
  }
  // With no button checked, style_ keeps the value the caller passed in.
  for (int i = 0; i < 5; ++i)
    if (radios_[i]->isChecked()) style_ = i;
  width_ = value;
  QDialog::accept();
}

}  // namespace haldo
