/*
 * Lets the user edit a turnout's proposal and pick its basic position on a live picture. The
 * picture draws and switches a private clone, so clicks leave the element alone. When the dialog
 * is accepted, the number fields, the hand, the label box and the clone's position go into the
 * proposal together. ShowTurnoutDialog checks that element and resource belong together before it
 * builds the dialog, and TurnoutDialogs turns its "not mine" answer into a cancel.
 */
#include "elements/widgets/turnout_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "elements/solenoid/turnouts.h"
#include "elements/widgets/element_dialog.h"
#include "platform/painter_dc.h"
#include "platform/ui.h"

namespace taviro::widgets {
namespace {

// Space around the copy for the "a" and "b" marks.
constexpr int kMarkRoom = 14;

}  // namespace

// ---------------------------------------------------------------- TurnoutPicture

TurnoutPicture::TurnoutPicture(const SolenoidArticle& element, QWidget* parent) : QWidget(parent) {
  setObjectName(ControlName(kIdPicture));
  std::unique_ptr<Element> clone = element.Clone(nullptr);
  // If the clone is not a SolenoidArticle, copy_ stays empty and the local pointer deletes the
  // clone. The methods below therefore test copy_ before using it.
  copy_.reset(dynamic_cast<SolenoidArticle*>(clone.get()));
  if (copy_) {
    // For a moment both pointers own the same object. Without this release it would be deleted
    // twice.
    clone.release();
    // Fit() overwrites the copy's Scale, so the starting grid is remembered here. Each fit begins
    // from it again, which lets the picture grow back when the control is enlarged.
    originalScale_ = copy_->Scale;
    PrepareTurnoutPicture(*copy_);
    // Room for the element at its own grid, and for the drive marks beside it.
    setMinimumSize(copy_->Width - copy_->InsetX + 2 * kMarkRoom,
                   copy_->Height - copy_->InsetY + 2 * kMarkRoom);
  } else {
    setMinimumSize(60, 40);
  }
}

TurnoutPicture::~TurnoutPicture() = default;

uint16_t TurnoutPicture::Position() const {
  return copy_ ? TurnoutPicturePosition(*copy_) : 0;
}

void TurnoutPicture::Fit() {
  if (!copy_ || originalScale_ <= 0) return;
  // The cells of the element at its own grid, halved until they fit the control.
  // A signal's rectangle starts at its inset (half a cell before or after its corner).
  const int cell = std::max<int>(1, copy_->Scale);
  // Rounds up to whole cells, measured at the copy's present grid. With an extent of 50 and a cell
  // of 20 this is (50 + 19) / 20 = 3 cells. It must happen before Rescale() changes both numbers.
  const int cellsWide = std::max(1, (copy_->Width - copy_->InsetX + cell - 1) / cell);
  const int cellsHigh = std::max(1, (copy_->Height - copy_->InsetY + cell - 1) / cell);
  int scale = originalScale_;
  // Keeps 2 pixels free on each side. Three cells at grid 20 need 60 pixels; a control 44 wide
  // offers 40, so the grid drops to 10 and 30 pixels fit. Halving is in integers (20, 10, 5, 2)
  // and ends at 2 even if the element is still too large.
  while (scale > 2 && (cellsWide * scale > width() - 4 || cellsHigh * scale > height() - 4))
    scale /= 2;
  copy_->Rescale(static_cast<int16_t>(scale));
  copy_->InPalette = 1;
  // The visible part begins at X + InsetX, so the inset is taken off after centring. For a control
  // width of 120, Width 40 and InsetX -10, the extent is 50 and the margin 35; X becomes 45 and
  // the drawing spans 35 to 85.
  copy_->MoveTo(static_cast<int16_t>((width() - (copy_->Width - copy_->InsetX)) / 2 - copy_->InsetX),
                static_cast<int16_t>((height() - (copy_->Height - copy_->InsetY)) / 2 - copy_->InsetY));
}

void TurnoutPicture::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Fit();
}

void TurnoutPicture::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // Without a copy the control is just a white area.
  if (!copy_) return;
  platform::PainterDC dc(painter);
  copy_->Draw(dc, false);
  // The two-drive slip marks the ends its drives serve: "a" beside the left (upper)
  // cell, "b" beside the right (lower) one.
  if (dynamic_cast<const DoubleSlipTwoDrives*>(copy_.get())) {
    platform::LogFont font;
    Element::DefaultFont(font);
    dc.SelectFont(font);
    dc.SetBkMode(platform::TRANSPARENT);
    const int x = copy_->X;
    const int y = copy_->Y;
    const int w = copy_->Width;
    const int h = copy_->Height;
    // For Kind 0 and 1 the marks stand left and right at half height, for the other kinds above
    // and below the middle. The text alignment points away from the element, so the letters do not
    // cover it.
    if (copy_->Kind <= 1) {
      dc.SetTextAlign(platform::TA_RIGHT | platform::TA_BOTTOM);
      dc.TextOut(x - 2, y + h / 2, QStringLiteral("a"));
      dc.SetTextAlign(platform::TA_LEFT | platform::TA_BOTTOM);
      dc.TextOut(x + w + 2, y + h / 2, QStringLiteral("b"));
    } else {
      dc.SetTextAlign(platform::TA_LEFT | platform::TA_BOTTOM);
      dc.TextOut(x + w / 2 + 2, y, QStringLiteral("a"));
      dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
      dc.TextOut(x + w / 2 + 2, y + h, QStringLiteral("b"));
    }
  }
}

void TurnoutPicture::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Set anew on each press, so a press with another button or beside the copy cancels an earlier
  // one.
  pressed_ = event->button() == Qt::RightButton && copy_ && copy_->HitTest({p.x(), p.y()});
}

void TurnoutPicture::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // A right press that is released on the copy again chooses the next position there.
  if (pressed_ && event->button() == Qt::RightButton && copy_ && copy_->HitTest({p.x(), p.y()})) {
    // Changes the clone's position; the proposal learns of it through Position() on OK.
    TurnoutPictureClicked(*copy_, {p.x(), p.y()});
    update();
  }
  pressed_ = false;
}

// ---------------------------------------------------------------- TurnoutDialog

TurnoutDialog::TurnoutDialog(SolenoidArticle& element, int maxMagAdr, const QString& helpFile,
                             QWidget* parent)
    : dialogs::HelpDialog(parent, TurnoutDialogFor(element, maxMagAdr).resource, helpFile,
                          static_cast<uint32_t>(TurnoutDialogFor(element, maxMagAdr).helpContext)),
      element_(element),
      proposal_(*ProposedTurnoutParameters(element)),
      spec_(TurnoutDialogFor(element, maxMagAdr)) {
  // The base class is constructed before spec_, which is why the initialisers ask TurnoutDialogFor
  // for resource and help context separately. The proposal pointer is dereferenced there too:
  // callers must make sure that ProposedTurnoutParameters(element) is not null.
  setWindowTitle(spec_.caption);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  AddNumberRow(*this, *grid, row, kIdAddress, spec_.addressLabel, 0, spec_.addressMax, 5, &proposal_.address);
  if (spec_.hasSecondAddress)
    AddNumberRow(*this, *grid, row, kIdSecondAddress, spec_.secondAddressLabel, 0, spec_.secondAddressMax, 5,
                 &proposal_.secondAddress);
  // Its spin bar is kIdImpulsesBar.
  AddNumberRow(*this, *grid, row, kIdImpulses, QStringLiteral("Anzahl Impulse"), 1, kMaxImpulses, 4,
               &proposal_.impulseCount);
  // For a turnout without a hand both pointers stay null, and accept() uses that to leave
  // proposal_.rightHand as it is.
  if (spec_.hasHand) {
    leftHand_ = new QRadioButton(QStringLiteral("Linksweiche"), this);
    leftHand_->setObjectName(ControlName(kIdLeftHand));
    rightHand_ = new QRadioButton(QStringLiteral("Rechtsweiche"), this);
    rightHand_->setObjectName(ControlName(kIdRightHand));
    (proposal_.rightHand ? rightHand_ : leftHand_)->setChecked(true);
    grid->addWidget(leftHand_, row, 0);
    grid->addWidget(rightHand_, row, 1, 1, 2);
    ++row;
  }
  label_ = new QCheckBox(QStringLiteral("Adresse als Beschriftung"), this);
  label_->setObjectName(ControlName(kIdAddressAsLabel));
  label_->setChecked(proposal_.labelShown);
  grid->addWidget(label_, row, 0, 1, 3);
  ++row;

  picture_ = new TurnoutPicture(element, this);
  picture_->setToolTip(spec_.twoDrives
                           ? QStringLiteral("Grundstellung: rechte Maustaste auf Antrieb a oder b")
                           : QStringLiteral("Grundstellung: rechte Maustaste"));
  layout->addWidget(picture_, 1);
  layout->addWidget(StandardButtons());
}

void TurnoutDialog::accept() {
  // An invalid field stops everything before the first write, so the proposal is never half
  // updated and the dialog stays open.
  if (!Fields().Valid()) return;
  Fields().Store();
  if (rightHand_) proposal_.rightHand = rightHand_->isChecked() ? 1 : 0;
  proposal_.labelShown = label_->isChecked();
  proposal_.basicPosition = picture_->Position();
  QDialog::accept();
}

// ---------------------------------------------------------------- showing them

int ShowTurnoutDialog(QWidget* parent, const QString& resource, Element& element, platform::Point position,
                      int maxMagAdr, const QString& helpFile) {
  auto* article = dynamic_cast<SolenoidArticle*>(&element);
  // The constructor dereferences this proposal, so an element without one must be turned away
  // here.
  if (!article || !ProposedTurnoutParameters(element)) return 0;
  // The element decides which resource it has. A request for a different one is answered with 0
  // instead of showing a dialog that does not fit.
  if (TurnoutDialogFor(element, maxMagAdr).resource != resource) return 0;
  TurnoutDialog dialog(*article, maxMagAdr, helpFile, parent);
  return ShowBeside(dialog, position, element.Scale);
}

int TurnoutDialogs::ShowPropertyDialog(const QString& resource, Element& element, platform::Point position) {
  const int answer = ShowTurnoutDialog(parent_, resource, element, position, maxMagAdr_, helpFile_);
  // The service has no "unknown resource" answer, so 0 becomes IDCANCEL and the caller sees a
  // dialog that was not confirmed.
  return answer == 0 ? platform::IDCANCEL : answer;
}

}  // namespace taviro::widgets
