/*
 * Provides the dialogs around turntables, the transfer table and the uncoupler: parameter dialogs,
 * non-modal control windows and the programming of the digital turntable's decoder. Parameter
 * dialogs edit the element's Proposed values. Control windows pass button presses and picture
 * clicks to the element's control object and read back what to show. TurntablePicture serves both
 * uses with a private copy of the turntable, and its Use value decides what the mouse does.
 * Programming is driven by a timer that advances a model, and new track connections stay in the
 * element if that run finishes.
 */
#include "elements/widgets/turntable_dialogs.h"

#include <cmath>
#include <numbers>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "elements/solenoid/uncoupler.h"
#include "elements/turntables/transfer_table.h"
#include "elements/turntables/turntable_7186.h"
#include "elements/widgets/element_dialog.h"
#include "platform/painter_dc.h"
#include "platform/ui.h"

namespace taviro::widgets {
namespace {

// The id becomes the object name, which the Button(id) methods search for later. Auto-default is
// off so that Enter in another control does not trigger one of these buttons.
QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(ControlName(id));
  b->setAutoDefault(false);
  return b;
}

// A number field with its spin bar in a grid row.
template <class T>
void AddNumber(dialogs::HelpDialog& dialog, QGridLayout* grid, int row, int id, const QString& label, int min,
               int max, T* target, int column = 0) {
  // The field gets id and its spin bar id + 1. sizeof(T) tells the field how wide its target is,
  // so T must be the target's real type. The target is bound by pointer and has to live as long as
  // the dialog.
  auto* field = dialog.Fields().Number(id, label, min, max, 1, sizeof(T));
  field->Bind(target);
  field->Edit()->setMaxLength(5);
  dialogs::SpinBar* spin = dialog.Fields().Spin(id + 1, 1, field);
  spin->Bar()->setFixedHeight(field->Edit()->sizeHint().height());
  // An empty label leaves its grid column free for the caller. The edit and the spin bar take the
  // next two columns in either case.
  if (!label.isEmpty()) grid->addWidget(new QLabel(label, &dialog), row, column);
  grid->addWidget(field->Edit(), row, column + 1);
  grid->addWidget(spin->Bar(), row, column + 2);
}

// --- the small parameter dialogs ---

class UncouplerDialog : public dialogs::HelpDialog {
 public:
  // proposal_ refers to element.Proposed, so what accept() writes is at once in the element's
  // proposal.
  UncouplerDialog(Uncoupler& element, const QString& helpFile, QWidget* parent)
      : HelpDialog(parent, QStringLiteral("EPARAM"), helpFile, 2117), proposal_(element.Proposed) {
    setWindowTitle(QStringLiteral("Entkupplerparameter"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    AddNumber(*this, grid, 0, 101, QStringLiteral("Decoderadresse"), 0, 256, &proposal_.decoderAddress);
    auto* socket = new QGroupBox(QStringLiteral("Buchse"), this);
    auto* row = new QHBoxLayout(socket);
    red_ = new QRadioButton(QStringLiteral("rot"), socket);
    red_->setObjectName(ControlName(105));
    green_ = new QRadioButton(QStringLiteral("grün"), socket);
    // A socketCommand other than kCommandRed shows as green, and accept() then writes
    // kCommandGreen for it.
    green_->setObjectName(ControlName(106));
    (proposal_.socketCommand == kCommandRed ? red_ : green_)->setChecked(true);
    row->addWidget(red_);
    row->addWidget(green_);
    layout->addWidget(socket);
    label_ = new QCheckBox(QStringLiteral("Adresse als Beschriftung"), this);
    label_->setObjectName(ControlName(140));
    label_->setChecked(proposal_.labelShown);
    layout->addWidget(label_);
    layout->addWidget(StandardButtons());
  }
  void accept() override {
    // Checking comes before the first write, so an address out of range leaves the whole proposal
    // as it was.
    if (!Fields().Valid()) return;
    Fields().Store();
    proposal_.socketCommand = red_->isChecked() ? kCommandRed : kCommandGreen;
    proposal_.labelShown = label_->isChecked();
    QDialog::accept();
  }

 private:
  UncouplerParameters& proposal_;
  QRadioButton* red_ = nullptr;
  QRadioButton* green_ = nullptr;
  QCheckBox* label_ = nullptr;
};

// Has no accept() of its own: both fields are bound straight to element.Proposed, and closing with
// OK is left to the base class. The ids 101 and 103 leave 102 and 104 to the spin bars.
class Turntable7186Dialog : public dialogs::HelpDialog {
 public:
  Turntable7186Dialog(Turntable7186& element, const QString& helpFile, QWidget* parent)
      : HelpDialog(parent, QStringLiteral("D7186PARAM"), helpFile, 2123) {
    setWindowTitle(QStringLiteral("Drehscheibe 7186"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    AddNumber(*this, grid, 0, 101, QStringLiteral("Rastmagnet"), 0, 256,
              &element.Proposed.catchMagnetAddress);
    AddNumber(*this, grid, 1, 103, QStringLiteral("links/rechts- Umschalter"), 0, 256,
              &element.Proposed.directionAddress);
    layout->addWidget(StandardButtons());
  }
};

class TransferTableDialog : public dialogs::HelpDialog {
 public:
  TransferTableDialog(TransferTable& element, const QString& helpFile, QWidget* parent)
      : HelpDialog(parent, QStringLiteral("S7294PARAM"), helpFile, 2125) {
    setWindowTitle(QStringLiteral("Schiebebühne 7294"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    AddNumber(*this, grid, 0, 101, QStringLiteral("Weiterschalter"), 0, 256, &element.Proposed.stepAddress);
    // One heading serves both polarity addresses, whose rows are therefore added with empty
    // labels.
    grid->addWidget(new QLabel(QStringLiteral("links/rechts- Umpolschalter"), this), 1, 0, 1, 3);
    AddNumber(*this, grid, 2, 103, QString(), 0, 256, &element.Proposed.polarityAddress1);
    AddNumber(*this, grid, 3, 105, QString(), 0, 256, &element.Proposed.polarityAddress2);
    layout->addWidget(StandardButtons());
  }
};

}  // namespace

// ---------------------------------------------------------------- the picture

TurntablePicture::TurntablePicture(const DigitalTurntable& element, Use use, QWidget* parent)
    : QWidget(parent), use_(use) {
  // The element is duplicated by writing it to a memory stream and reading that into a new
  // turntable of the same scale and kind. Write() and Read() must agree on the format, or the
  // picture shows wrong values. The mark and the drawing options are set after Read(), so they
  // hold whatever was loaded.
  copy_ = std::make_unique<DigitalTurntable>(nullptr, 0, 0, element.Scale, element.Kind);
  platform::OutStream out;
  element.Write(out);
  platform::InStream in(out.Data());
  copy_->Read(in);
  copy_->Mark = kMarkNone;
  // The copy draws without its stubs in both uses; track one is highlighted in the control window
  // alone.
  copy_->drawParts = kDrawAll & ~kDrawStubs;
  copy_->highlightTrackOne = use == Use::Parameters ? 0 : 1;
  values_ = element.Parameters();
  setMinimumSize(160, 160);
  // Without tracking, move events arrive while a mouse button is held, which is all that dragging
  // needs.
  setMouseTracking(false);
}

// Home position and connections both go into the copy before the track numbers are recomputed,
// because the old numbers would otherwise stay on the picture. Calling it with values_ itself is
// fine: the mouse handlers change values_ in place and then pass it here.
void TurntablePicture::SetValues(const DigitalTurntableParameters& values) {
  values_ = values;
  copy_->homePosition = values.homePosition;
  copy_->trackConnected = values.trackConnected;
  copy_->RecomputeTrackNumbers();
  update();
}

void TurntablePicture::Fit() {
  // Room for the ticks and the numbers round the circle.
  const int side = std::max(60, std::min(width(), height()) - 60);
  const int16_t scale = static_cast<int16_t>(std::max(8, side / 3));
  // Centred in the control, not on the grid: PlaceAt would snap it to the cells.
  copy_->Rescale(scale);
  copy_->Shape();
  copy_->X = static_cast<int16_t>((width() - 3 * scale) / 2);
  copy_->Y = static_cast<int16_t>((height() - 3 * scale) / 2);
  // Comes last, when scale and corner are final.
  copy_->Layout();
}

void TurntablePicture::resizeEvent(QResizeEvent* /*event*/) {
  Fit();
}

int TurntablePicture::ConnectionAt(QPoint point) const {
  // Screen y grows downwards, so it is negated to count angles anticlockwise from the right. Half
  // a turn is 24 steps: a point straight above the centre gives 12, one straight below gives -12.
  // The distance from the centre plays no part, so a click anywhere maps to the nearest direction.
  const double angle = std::atan2(-(point.y() - copy_->centre.y), point.x() - copy_->centre.x);
  const int i = static_cast<int>(std::lround(angle * 24 / std::numbers::pi));
  // % keeps the sign of a negative number in C++. Adding kConnectionPositions before the second %
  // brings -12 to kConnectionPositions - 12 and leaves positive values unchanged.
  return ((i % kConnectionPositions) + kConnectionPositions) % kConnectionPositions;
}

void TurntablePicture::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // Fitted again before drawing, so the geometry matches the present size whatever was done to the
  // copy since the last resize.
  Fit();
  // The bridge position is fetched from the control at each repaint. A plain update() is thus
  // enough to show a moved bridge.
  if (use_ == Use::Control && control_)
    copy_->shownBridgePosition = static_cast<int16_t>(control_->pictureBridge);
  platform::PainterDC dc(painter);
  platform::LogFont font;
  Element::DefaultFont(font);
  dc.SelectFont(font);
  dc.SetBkMode(platform::TRANSPARENT);
  copy_->Draw(dc, true);
  if (use_ == Use::Control && control_ && control_->arrowShown) {
    // The way round: an arc just inside the circle from the target towards the bridge.
    const double r = copy_->radius - 6;
    const int from = copy_->targetPosition;
    const int steps = control_->increasing ? 3 : -3;
    QPen pen(Qt::blue, 2);
    painter.setPen(pen);
    QPointF last;
    for (int k = 0; k <= 6; ++k) {
      const double a = (from + steps * k / 6.0) * std::numbers::pi / 24 * 2;
      const QPointF p(copy_->centre.x + r * std::cos(a), copy_->centre.y - r * std::sin(a));
      if (k > 0) painter.drawLine(last, p);
      last = p;
    }
    painter.setBrush(Qt::blue);
    painter.drawEllipse(last, 3, 3);
  }
}

void TurntablePicture::mousePressEvent(QMouseEvent* event) {
  const int i = ConnectionAt(event->position().toPoint());
  // Connections that lie kBridgePositions apart share one bridge position. The home position and
  // the control work with p, while the right button needs i to switch one single connection.
  const int p = i % kBridgePositions;
  if (use_ == Use::Control) {
    if (event->button() != Qt::LeftButton || !control_) return;
    control_->PicturePress(p);
    update();
    return;
  }
  if (event->button() == Qt::RightButton) {
    // A refused change only beeps; the picture is not refreshed.
    if (!ToggleConnection(values_, i)) {
      platform::CurrentUi().Beep(0);
      return;
    }
    SetValues(values_);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // Pressing on the present home position starts a drag that turns the connections with it.
  // Pressing elsewhere tries to make that place the home position at once.
  if (p == values_.homePosition) {
    draggingHome_ = true;
    return;
  }
  if (!ChooseHomePosition(values_, p)) {
    platform::CurrentUi().Beep(0);
    return;
  }
  SetValues(values_);
}

void TurntablePicture::mouseMoveEvent(QMouseEvent* event) {
  const int p = ConnectionAt(event->position().toPoint()) % kBridgePositions;
  if (use_ == Use::Control) {
    // Moves count after a press that the control itself took as the start of a drag.
    if (!control_ || !control_->dragging) return;
    control_->PictureMove(p);
    update();
    return;
  }
  // Moves within the same position are ignored, so the connections turn once per position passed.
  if (!draggingHome_ || p == values_.homePosition) return;
  // Turns by the distance from the present home position: from 5 to 8 is +3, back again is -3.
  // SetValues() then shows the turned values.
  RotateConnections(values_, p - values_.homePosition);
  SetValues(values_);
}

void TurntablePicture::mouseReleaseEvent(QMouseEvent* event) {
  if (use_ == Use::Control) {
    if (event->button() != Qt::LeftButton || !control_) return;
    control_->PictureRelease(ConnectionAt(event->position().toPoint()) % kBridgePositions);
    // Read after PictureRelease(), so that target and shown bridge both take the position the
    // control has settled on.
    copy_->targetPosition = copy_->shownBridgePosition = static_cast<int16_t>(control_->pictureBridge);
    update();
    return;
  }
  // Releasing any button ends the drag of the home position.
  draggingHome_ = false;
}

CheckLamp::CheckLamp(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
  setFixedSize(16, 16);
}

void CheckLamp::SetOn(bool on) {
  // The lamps are set again on each timer tick, so an unchanged state must not cause a repaint.
  if (on == on_) return;
  on_ = on;
  update();
}

void CheckLamp::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  painter.setBrush(on_ ? colour_ : QColor(160, 160, 160));
  // Shrinks the 16-pixel square to 13 pixels, starting at 1, so the outline is not clipped at the
  // edge.
  painter.drawEllipse(rect().adjusted(1, 1, -2, -2));
}

// ---------------------------------------------------------------- parameter dialogs

int ShowTurntableDialog(QWidget* parent, const QString& resource, Element& element, platform::Point position,
                        const QString& helpFile) {
  // The element's type and the resource name must both match; if no branch fits, 0 is returned
  // before anything is placed or shown. The pointer owns the dialog, so it is gone when the
  // function returns.
  std::unique_ptr<QDialog> dialog;
  if (auto* u = dynamic_cast<Uncoupler*>(&element); u && resource == QLatin1String("EPARAM")) {
    dialog = std::make_unique<UncouplerDialog>(*u, helpFile, parent);
  } else if (auto* t = dynamic_cast<Turntable7186*>(&element); t && resource == QLatin1String("D7186PARAM")) {
    dialog = std::make_unique<Turntable7186Dialog>(*t, helpFile, parent);
  } else if (auto* s = dynamic_cast<TransferTable*>(&element); s && resource == QLatin1String("S7294PARAM")) {
    dialog = std::make_unique<TransferTableDialog>(*s, helpFile, parent);
  } else if (auto* d = dynamic_cast<DigitalTurntable*>(&element);
             d && resource == QLatin1String("D7686PARAM")) {
    dialog = std::make_unique<DigitalParametersDialog>(*d, helpFile, parent);
  } else {
    return 0;
  }
  PlaceBeside(*dialog, position, element.Scale);
  return dialog->exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

// ---------------------------------------------------------------- D7686PARAM

DigitalParametersDialog::DigitalParametersDialog(DigitalTurntable& element, const QString& helpFile,
                                                 QWidget* parent)
    : HelpDialog(parent, QStringLiteral("D7686PARAM"), helpFile, 2124), element_(element) {
  setWindowTitle(QStringLiteral("Digitale Drehscheibe 7686"));
  DigitalTurntableParameters& p = element.Proposed;
  // Keyboard, bridge and lamp contacts are edited in members of the dialog. The contact values
  // widen to uint16_t there, because AddContact binds fields of that type; Take() narrows them
  // again.
  keyboard_ = p.keyboardNumber;
  bridge_ = {p.bridgeDecoder, p.bridgeContact};
  for (int i = 0; i < 6; ++i)
    lamps_[i] = p.lampContacts[i];
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left);
  auto* grid = new QGridLayout;
  left->addLayout(grid);
  AddNumber(*this, grid, 0, 101, QStringLiteral("Keyboard-Nr."), 14, 15, &keyboard_);
  auto* program = MakeButton(this, 104, QStringLiteral("Programmieren..."));
  grid->addWidget(program, 1, 0, 1, 3);
  auto* contacts = new QGroupBox(QStringLiteral("Rückmeldekontakte (Decoder / Kontakt)"), this);
  auto* cgrid = new QGridLayout(contacts);
  cgrid->addWidget(new QLabel(QStringLiteral("Bühnengleis"), contacts), 0, 0);
  AddContact(cgrid, 0, 150, &bridge_[0], &bridge_[1]);
  cgrid->addWidget(new QLabel(QStringLiteral("Funktionskontrolle"), contacts), 1, 0, 1, 7);
  const QColor colours[3] = {Qt::red, Qt::green, Qt::yellow};
  for (int i = 0; i < 3; ++i) {
    auto* lamp = new CheckLamp(colours[i], contacts);
    lamp->setObjectName(ControlName(301 + i));
    lamp->SetOn(true);
    cgrid->addWidget(lamp, 2 + i, 0, Qt::AlignRight);
    // Each lamp uses four ids and two array places. For i = 1 the decoder has ids 158 and 159 and
    // the contact 160 and 161, bound to lamps_[2] and lamps_[3]. The bridge contact occupies 150
    // to 153 before them.
    AddContact(cgrid, 2 + i, 154 + 4 * i, &lamps_[2 * i], &lamps_[2 * i + 1]);
  }
  left->addWidget(contacts);
  left->addStretch(1);
  left->addWidget(StandardButtons());
  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);
  right->addWidget(new QLabel(QStringLiteral(" Gleisanschlüsse"), this));
  picture_ = new TurntablePicture(element, TurntablePicture::Use::Parameters, this);
  picture_->setObjectName(ControlName(130));
  // The picture starts with the element's current parameters; the dialog has to show the proposed
  // ones, so they are put in explicitly.
  picture_->SetValues(p);
  right->addWidget(picture_, 1);
  auto* hint = new QLabel(QStringLiteral("Linke Maustaste: Grundstellung (Gleis 1) setzen oder mit Gleis 1 "
                                         "verschieben.\nRechte Maustaste: Gleis / Blindstutzen umschalten."),
                          this);
  hint->setWordWrap(true);
  right->addWidget(hint);
  connect(program, &QPushButton::clicked, this, [this] { Program(); });
}

// Store() fills the dialog's members from the fields and Take() copies those members on, so the
// order cannot be swapped. The connections come from the picture, where mouse changes have been
// collected so far.
void DigitalParametersDialog::accept() {
  if (!Fields().Valid()) return;
  Fields().Store();
  Take(element_.Proposed);
  QDialog::accept();
}

// Decoder fields use grid columns 0 to 2 and contact fields 3 to 5. The labels are empty, which
// keeps column 0 free for the lamp or the caption of the row.
void DigitalParametersDialog::AddContact(QGridLayout* grid, int row, int id, uint16_t* decoder,
                                         uint16_t* contact) {
  AddNumber(*this, grid, row, id, QString(), 0, 31, decoder, 0);
  AddNumber(*this, grid, row, id + 2, QString(), 0, 16, contact, 3);
}
// Overwrites the values this dialog edits and leaves the rest of p alone, so p must already hold a
// complete set. The casts lose nothing, since the fields limit decoders to 31 and contacts to 16.
void DigitalParametersDialog::Take(DigitalTurntableParameters& p) const {
  const DigitalTurntableParameters& shown = picture_->Values();
  p.homePosition = shown.homePosition;
  p.trackConnected = shown.trackConnected;
  p.keyboardNumber = keyboard_;
  p.bridgeDecoder = static_cast<uint8_t>(bridge_[0]);
  p.bridgeContact = static_cast<uint8_t>(bridge_[1]);
  for (int i = 0; i < 6; ++i)
    p.lampContacts[i] = static_cast<uint8_t>(lamps_[i]);
}
void DigitalParametersDialog::Program() {
  // The fields as they stand now count, without closing the dialog.
  if (!Fields().Valid()) return;
  Fields().Store();
  // A copy, so element_.Proposed does not change by programming and Cancel still discards the
  // proposal.
  DigitalTurntableParameters p = element_.Proposed;
  Take(p);
  // The connections of the picture are what the decoder learns; the element keeps
  // them only when the decoder learnt them to the end.
  const DigitalTurntableParameters before = element_.Parameters();
  element_.ApplyParameters(p);
  if (!RunProgramming(this, element_, keyboard_, p.lampContacts)) element_.ApplyParameters(before);
}

// ---------------------------------------------------------------- control dialogs

HoldButtonDialog::HoldButtonDialog(HoldButtonElement& element, QWidget* parent)
    : QDialog(parent), element_(element) {
  setObjectName(QStringLiteral("7186"));
  // The same window serves two kinds of element. The transfer table gets straight arrows, upright
  // for Kind 0 and 1 and sideways for the others; the turntable gets curved ones and a caption.
  const bool transfer = dynamic_cast<TransferTable*>(&element) != nullptr;
  setWindowTitle(transfer ? QStringLiteral("Schiebebühne") : QStringLiteral("Drehscheibe"));
  auto* layout = new QVBoxLayout(this);
  if (!transfer) layout->addWidget(new QLabel(QStringLiteral("Einzelschritt"), this));
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  // Arrows by orientation: the transfer table moves along its pit.
  const bool upright = transfer && element.Kind < 2;
  const QString one = transfer ? (upright ? QStringLiteral("▲") : QStringLiteral("◀")) : QStringLiteral("↶");
  const QString other =
      transfer ? (upright ? QStringLiteral("▼") : QStringLiteral("▶")) : QStringLiteral("↷");
  for (auto [id, text] : {std::pair{241, one}, std::pair{242, other}}) {
    QPushButton* b = MakeButton(this, id, text);
    b->setMinimumSize(48, 36);
    row->addWidget(b);
    // A held button reports leaving and coming back as release and press.
    connect(b, &QPushButton::pressed, this, [this, id] { element_.Control().Press(id); });
    // Press and release go to the control separately, so it knows how long the button is held; a
    // clicked signal would arrive only at the end.
    connect(b, &QPushButton::released, this, [this, id] { element_.Control().Release(id); });
  }
  QPushButton* close = MakeButton(this, 243, QStringLiteral("&Schließen"));
  layout->addWidget(close);
  // Closing hides the window. It stays with its element and is shown again by the next
  // ShowControlDialog.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

// Finds the button by the object name given in MakeButton; null for an id this window does not
// have.
QPushButton* HoldButtonDialog::Button(int id) const {
  return findChild<QPushButton*>(ControlName(id));
}

DigitalControlDialog::DigitalControlDialog(DigitalTurntable& element, QWidget* parent)
    : QDialog(parent), element_(element) {
  setObjectName(QStringLiteral("D7686"));
  setWindowTitle(QStringLiteral("Digitale Drehscheibe"));
  auto* layout = new QVBoxLayout(this);
  picture_ = new TurntablePicture(element, TurntablePicture::Use::Control, this);
  // EnsureControl() must come before the other uses of the control. The picture keeps the bare
  // pointer, so the control has to live as long as this window.
  picture_->SetControl(&element.EnsureControl());
  layout->addWidget(picture_, 1);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  grid->addWidget(new QLabel(QStringLiteral("Einzelschritt"), this), 0, 0);
  grid->addWidget(MakeButton(this, 241, QStringLiteral("↶")), 0, 1);
  grid->addWidget(MakeButton(this, 242, QStringLiteral("↷")), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Wenden"), this), 1, 0);
  grid->addWidget(MakeButton(this, 244, QStringLiteral("↶")), 1, 1);
  grid->addWidget(MakeButton(this, 245, QStringLiteral("↷")), 1, 2);
  grid->addWidget(MakeButton(this, 246, QStringLiteral("Pause")), 2, 1);
  grid->addWidget(MakeButton(this, 247, QStringLiteral("Weiter")), 2, 2);
  auto* lamps = new QHBoxLayout;
  const QColor colours[3] = {Qt::red, Qt::green, Qt::yellow};
  for (int i = 0; i < 3; ++i) {
    lamps_[i] = new CheckLamp(colours[i], this);
    lamps_[i]->setObjectName(ControlName(250 + i));
    lamps->addWidget(lamps_[i]);
  }
  lamps->addStretch(1);
  QPushButton* close = MakeButton(this, 243, QStringLiteral("&Schließen"));
  lamps->addWidget(close);
  layout->addLayout(lamps);
  // 243 is missing from the list because it just hides the window and sends nothing to the
  // control.
  for (int id : {241, 242, 244, 245, 246, 247}) {
    connect(Button(id), &QPushButton::clicked, this, [this, id] {
      // The control is looked up at each click instead of being kept. Refresh() follows at once,
      // so the result of a click does not wait for the timer.
      if (DigitalTurntableControl* control = element_.Control()) control->Button(id);
      Refresh();
    });
  }
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  // The lamps follow the feedback between the user's actions too.
  refresh_.setInterval(200);
  connect(&refresh_, &QTimer::timeout, this, &DigitalControlDialog::Refresh);
  refresh_.start();
  // Sets the first state of buttons and lamps, which must all have been created, as Refresh()
  // dereferences them.
  Refresh();
}

QPushButton* DigitalControlDialog::Button(int id) const {
  return findChild<QPushButton*>(ControlName(id));
}

void DigitalControlDialog::Refresh() {
  DigitalTurntableControl* control = element_.Control();
  if (!control) return;
  // Pause is offered when the control allows it and is not already paused.
  Button(246)->setEnabled(control->pauseEnabled && !control->paused);
  Button(247)->setEnabled(control->continueEnabled);
  for (int i = 0; i < 3; ++i)
    lamps_[i]->SetOn(control->lamps[i]);
  picture_->update();
}

// A QPointer becomes null when its dialog was already deleted, for instance by its parent, and
// deleting null does nothing.
TurntableControlWindows::~TurntableControlWindows() {
  for (auto& [element, dialog] : dialogs_)
    delete dialog.data();
}

// Null both for an element that never had a window and for one whose window has been destroyed.
QDialog* TurntableControlWindows::DialogOf(const TurntableBase& element) const {
  const auto it = dialogs_.find(&element);
  return it == dialogs_.end() ? nullptr : it->second.data();
}

void TurntableControlWindows::ShowControlDialog(TurntableBase& element) {
  // Creates an empty entry if there is none. An entry whose dialog was destroyed counts as empty
  // too, so a new window is built for it; otherwise the existing one is brought to the front.
  QPointer<QDialog>& dialog = dialogs_[&element];
  if (!dialog) {
    if (auto* digital = dynamic_cast<DigitalTurntable*>(&element)) {
      dialog = new DigitalControlDialog(*digital, parent_);
    } else if (auto* hold = dynamic_cast<HoldButtonElement*>(&element)) {
      dialog = new HoldButtonDialog(*hold, parent_);
    } else {
      // Removes the empty entry made above for an element without a control window. The reference
      // dialog is invalid from here on, hence the immediate return.
      dialogs_.erase(&element);
      return;
    }
    dialog->setModal(false);
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

// The entry is keyed by the element's address and its dialog holds a reference to the element, so
// this has to be called before the element is destroyed. An element without a window is ignored.
void TurntableControlWindows::ForgetControlDialog(TurntableBase& element) {
  const auto it = dialogs_.find(&element);
  if (it == dialogs_.end()) return;
  delete it->second.data();
  dialogs_.erase(it);
}

// ---------------------------------------------------------------- programming

ProgrammingDialog::ProgrammingDialog(DigitalTurntable& element, ProgrammingLine& line, bool useLamps,
                                     QWidget* parent)
    : QDialog(parent), model_(element, line, useLamps, element.lampContacts) {
  setObjectName(QStringLiteral("D7686PROG"));
  setWindowTitle(QStringLiteral("Drehscheibenprogrammierung"));
  auto* layout = new QVBoxLayout(this);
  upper_ = new QLabel(this);
  upper_->setObjectName(ControlName(101));
  middle_ = new QLabel(this);
  middle_->setObjectName(ControlName(102));
  lower_ = new QLabel(this);
  lower_->setObjectName(ControlName(103));
  for (QLabel* l : {upper_, middle_, lower_}) {
    l->setWordWrap(true);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(360);
    layout->addWidget(l);
  }
  upper_->setMinimumHeight(60);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  const QColor colours[3] = {Qt::red, Qt::green, Qt::yellow};
  for (int i = 0; i < 3; ++i) {
    lamps_[i] = new CheckLamp(colours[i], this);
    lamps_[i]->setObjectName(ControlName(250 + i));
    row->addWidget(lamps_[i]);
  }
  row->addStretch(1);
  for (int id : {241, 242}) {
    QPushButton* b = MakeButton(this, id, id == 241 ? QStringLiteral("↶") : QStringLiteral("↷"));
    row->addWidget(b);
    // The direction key goes to the model alone; the texts follow with the next tick.
    connect(b, &QPushButton::clicked, this, [this, id] { model_.DirectionKey(id); });
  }
  QPushButton* next = MakeButton(this, 247, QStringLiteral("Weiter"));
  QPushButton* cancel = MakeButton(this, 2, QStringLiteral("Abbrechen"));
  row->addWidget(next);
  row->addWidget(cancel);
  connect(next, &QPushButton::clicked, this, [this] {
    model_.Continue();
    Show();
  });
  // Escape and the window's close button lead to reject() as well, so each way of cancelling
  // passes through the same clean-up.
  connect(cancel, &QPushButton::clicked, this, &ProgrammingDialog::reject);
  connect(&timer_, &QTimer::timeout, this, &ProgrammingDialog::OnTick);
  // The model sets the pace of its steps; OnTick() adopts later changes of the interval.
  timer_.start(model_.TimerInterval());
  Show();
}

QPushButton* ProgrammingDialog::Button(int id) const {
  return findChild<QPushButton*>(ControlName(id));
}

// Copies the model's present state to the widgets without changing the model. It is called
// whenever the model has moved on, and it needs button 247 to exist.
void ProgrammingDialog::Show() {
  upper_->setText(model_.UpperText());
  middle_->setText(model_.MiddleText());
  lower_->setText(model_.LowerText());
  for (int i = 0; i < 3; ++i)
    lamps_[i]->SetOn(model_.Lamps()[i]);
  Button(247)->setEnabled(model_.ContinueEnabled());
}

void ProgrammingDialog::OnTick() {
  // Advances the model by one step and shows it, so the final texts are set before the dialog
  // closes. Finished is the one outcome that closes it here; with other outcomes the texts stay
  // until the user leaves.
  model_.Tick();
  Show();
  if (model_.Outcome() == TurntableProgramming::Result::Finished) {
    timer_.stop();
    QDialog::accept();
    return;
  }
  // start() begins the interval anew, so it is called only when the pace really changes. An
  // interval of 0 is not passed on, because a QTimer set to 0 fires without pause.
  if (model_.TimerInterval() > 0 && model_.TimerInterval() != timer_.interval())
    timer_.start(model_.TimerInterval());
}

// The timer is stopped first so that no further tick reaches the model once it is cancelled.
void ProgrammingDialog::reject() {
  timer_.stop();
  model_.Cancel();
  QDialog::reject();
}

bool RunProgramming(QWidget* parent, DigitalTurntable& element, int keyboardField,
                    const std::array<uint8_t, 6>& lampContacts) {
  ProgrammingLine* line = CurrentProgrammingLine();
  bool useLamps = false;
  // line may be null, which counts as a closed port. The dereference below relies on
  // ConfirmProgrammingStart returning false in that case. useLamps is filled in by the call.
  if (!ConfirmProgrammingStart(line && line->PortOpen(), keyboardField, lampContacts, useLamps)) return false;
  // Set before the dialog is built, as its model works on the element.
  element.keyboardNumber = static_cast<uint16_t>(keyboardField);
  bool finished = false;
  {
    // Nothing else uses the line while the decoder learns its tracks.
    ProgrammingScope hold(*line);
    // Destroyed before hold, so the line stays reserved until the model is gone. finished is
    // declared outside the block so that the message appears after the line has been released.
    ProgrammingDialog dialog(element, *line, useLamps, parent);
    finished = dialog.exec() == QDialog::Accepted;
  }
  if (finished) {
    platform::CurrentUi().MessageBox(QStringLiteral("Programmierung abgeschlossen!"),
                                     QStringLiteral("Digitale Drehscheibe"),
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
  }
  return finished;
}

}  // namespace taviro::widgets
