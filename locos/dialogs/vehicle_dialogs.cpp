/*
 * Builds the Qt windows in which vehicles are chosen, edited and listed, and hands their decisions
 * to classes without windows. Constructors lay out the widgets, and control numbers become object
 * names. The icon choice shares one IconGrid between its view, its scroll bar and its key
 * handling, so each change there ends in a resync or a repaint. The vehicle list passes each
 * action to a VehicleListEditor and rebuilds its rows from it, committing on OK. At the end,
 * WidgetParameterDialogs runs the parameter and type dialogs modally and turns their outcome into
 * plain return values.
 */
#include "locos/dialogs/vehicle_dialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <optional>

#include "libs/locoicons/piktora.h"
#include "libs/utility/haldo.h"
#include "locos/model/vehicle_list.h"
#include "platform/ui.h"
#include "shared/dialogs/dialog_buttons.h"

namespace morant {
namespace {

// Number 600 becomes "id600". ParameterDialog::ChooseIcon looks up the name field by such a name,
// so setting and finding must both go through here.
QString ControlName(int id) {
  return QStringLiteral("id%1").arg(id);
}

// Hands the widget back with its own type, so that creating, naming and storing it fit into one
// expression.
template <class W>
W* Named(W* widget, int id) {
  widget->setObjectName(ControlName(id));
  return widget;
}

QString MorantHelpFile() {
  return QString::fromLatin1(kMorantHelpFile);
}

// An icon number that cannot be loaded gives a null image, which the callers test before drawing.
// The number is narrowed to 16 bits on the way.
QImage IconImageOf(int number) {
  PIKTORA_HICON handle = LOADPIKTORA(false, static_cast<int16_t>(number), nullptr);
  return handle != nullptr ? piktora::IconImage(handle) : QImage();
}

// The list box's tab stops: one every 64 pixels, as the lines' tabs expect.
constexpr int kTabStop = 64;

// Each tab moves on to the next stop that leaves a gap of more than two pixels, so a
// name 62 pixels wide needs one tab less than a shorter one, as the lines count them.
void DrawTabbedText(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour) {
  // The caller's pen is restored at the end, so that drawing one line leaves no colour behind for
  // the next.
  painter.save();
  painter.setPen(colour);
  const QFontMetrics metrics(painter.font());
  int x = 0;
  const QStringList parts = text.split(QLatin1Char('\t'));
  for (int i = 0; i < parts.size(); ++i) {
    // After a part 61 pixels wide, (61 + 2) / 64 + 1 = 1 leads to x = 64; after 62 pixels the
    // result is 2 and x = 128. A second tab in a row starts from a stop, so 64 moves on to 128.
    if (i > 0) x = ((x + 2) / kTabStop + 1) * kTabStop;
    painter.drawText(QRect(rect.left() + x, rect.top(), rect.width() - x, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
    x += metrics.horizontalAdvance(parts[i]);
  }
  painter.restore();
}

// Draws list lines with their tabs at the list box's tab stops.
class TabbedDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The base class is not called, so background, selection colours and text all have to be drawn
    // here.
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    const QColor colour = selected ? option.palette.highlightedText().color() : option.palette.text().color();
    // The lines' tabs were counted in the list's own font: draw in it too.
    painter->save();
    // The view's painter is shared by all rows, hence the save and restore around the font change.
    // VehicleListDialog::Refill measures with this same font; a different one here would shift the
    // columns.
    if (option.widget != nullptr) painter->setFont(option.widget->font());
    DrawTabbedText(*painter, option.rect.adjusted(3, 0, -2, 0), index.data().toString(), colour);
    painter->restore();
  }
};

// A header line with the same tab stops as the list under it.
class TabbedLabel : public QWidget {
 public:
  // The widget has no layout or size hint of its own, so without this minimum height a layout
  // could squeeze the line away.
  TabbedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setMinimumHeight(fontMetrics().height() + 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    DrawTabbedText(painter, rect().adjusted(5, 0, 0, 0), text_, palette().windowText().color());
  }

 private:
  QString text_;
};

// The width holds two icons and a gap of 4 pixels, which is why the second one starts at kIconSize
// + 4. VehicleChoiceDialog sets its button's icon size to the same measure. If icon 1 does not
// load, the picture stays transparent.
QPixmap CouplePixmap() {
  // Two locos one behind the other: the picture of the double-heading button.
  QPixmap pixmap(2 * piktora::kIconSize + 4, piktora::kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QImage icon = IconImageOf(1);
  if (!icon.isNull()) {
    painter.drawImage(0, 0, icon);
    painter.drawImage(piktora::kIconSize + 4, 0, icon);
  }
  return pixmap;
}

}  // namespace

// ----------------------------------------------------------------- vehicle choice

VehicleChoiceDialog::VehicleChoiceDialog(const VehicleList& list, QWidget* parent)
    : dialogs::HelpDialog(parent, QStringLiteral("FAHRZEUGLISTE"), MorantHelpFile(), vehicle_help::kChoice),
      vehicles_(list) {
  setWindowTitle(QStringLiteral("Lok wählen"));
  auto* layout = new QVBoxLayout(this);
  list_ = Named(new QListWidget(this), 700);
  list_->addItems(ChoiceNames(list));
  list_->setMinimumSize(220, 220);
  // Preselecting the first row lets OK and the double-heading button work at once. With an empty
  // list there is no current row, and Selected() gives -1.
  if (list_->count() > 0) list_->setCurrentRow(0);
  layout->addWidget(list_, 1);
  auto* couple = Named(new QToolButton(this), 205);
  couple->setText(QStringLiteral("&Vorspann"));
  couple->setIcon(QIcon(CouplePixmap()));
  couple->setIconSize(QSize(2 * piktora::kIconSize + 4, piktora::kIconSize));
  couple->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  couple->setToolTip(QStringLiteral("Gewählte Lok der aktiven Lok vorspannen"));
  layout->addWidget(couple, 0, Qt::AlignLeft);
  layout->addWidget(StandardButtons());
  connect(couple, &QToolButton::clicked, this, &VehicleChoiceDialog::Couple);
  // A double click counts as OK; the lambda drops the item argument, which accept() does not take.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  list_->setFocus();
}

// The rows come from ChoiceNames in list order, so the row is also the index into the vehicle
// list.
int VehicleChoiceDialog::Selected() const {
  return list_->currentRow();
}

// Three outcomes: without a valid row it beeps and stays open; a function car is refused by
// MayCoupleChosen with its message, also staying open; otherwise the dialog ends with kCouple as
// its result, by which the caller of exec() learns that the button was used.
void VehicleChoiceDialog::Couple() {
  const int index = Selected();
  if (index < 0 || index >= vehicles_.Count()) {
    platform::CurrentUi().Beep(0);
    return;
  }
  if (!MayCoupleChosen(*vehicles_.At(index))) return;
  done(kCouple);
}

// ----------------------------------------------------------------- type choice

TypeDialog::TypeDialog(uint16_t preselected, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TYPDIALOG"));
  setWindowTitle(QStringLiteral("Typ des neuen Fahrzeugs wählen"));
  auto* layout = new QVBoxLayout(this);
  group_ = new QButtonGroup(this);
  const struct {
    int id;
    uint16_t type;
    const char* text;
  } kChoices[] = {
      {112, kTypeDeltaLoco, "Lok ohne Zusatzfunktion (DELTA)"},
      {109, kTypeFunctionLoco, "Lok mit 1 Zusatzfunktion"},
      {110, kTypeFunctionCar, "Funktionswagen (4 Funktionen)"},
      {111, kTypeMultiFunctionLoco, "Lok mit Zusatz- und 4 Sonderfunktionen"},
  };
  for (const auto& choice : kChoices) {
    auto* radio = Named(new QRadioButton(QString::fromUtf8(choice.text), this), choice.id);
    // The vehicle type itself is the button's id in the group, while choice.id only names the
    // control. Chosen() can therefore return the checked id without a second table.
    group_->addButton(radio, choice.type);
    // A preselected type that is not among the four leaves every button unchecked, and Chosen()
    // then gives 0.
    radio->setChecked(choice.type == preselected);
    layout->addWidget(radio);
  }
  QDialogButtonBox* box = dialogs::OkCancelButtons(*this);
  layout->addWidget(box);
  // The arrow keys move on from the preselected kind.
  if (QAbstractButton* checked = group_->checkedButton()) checked->setFocus();
  // The caption is long: the window must not cut it.
  setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 140);
}

// The group reports -1 when nothing is checked; cast directly, that would become 65535, so it is
// mapped to 0, the same value Choose() returns for a cancelled dialog.
uint16_t TypeDialog::Chosen() const {
  return static_cast<uint16_t>(group_->checkedId() < 0 ? 0 : group_->checkedId());
}

// ----------------------------------------------------------------- parameters

IconBox::IconBox(bool lowScreen, QWidget* parent) : QWidget(parent), lowScreen_(lowScreen) {
  setObjectName(ControlName(112));
  // On a low screen the box is 10 pixels less high, and paintEvent drops the upper margin of 5
  // pixels to match. Change both together.
  setFixedSize(42, lowScreen ? 32 : 42);
}

// Storing the number is enough: the repaint loads the matching icon. The number reaches the
// vehicle data when ParameterDialog::accept reads it back.
void IconBox::SetNumber(int number) {
  number_ = number;
  update();
}

void IconBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const QImage icon = IconImageOf(number_);
  // An icon that cannot be loaded leaves the box plain white.
  if (!icon.isNull()) painter.drawImage(5, lowScreen_ ? 0 : 5, icon);
}

ParameterDialog::ParameterDialog(const ParameterForm& form, VehicleDialogData& data, bool lowScreen,
                                 QWidget* parent)
    : dialogs::HelpDialog(parent, QString::fromLatin1(form.resource), MorantHelpFile(), form.helpContext),
      form_(form),
      data_(data),
      lowScreen_(lowScreen) {
  setWindowTitle(QStringLiteral("Fahrzeugparameter"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  // Name, address and icon.
  auto* general = new QGroupBox(QStringLiteral("Fahrzeug"), this);
  auto* grid = new QGridLayout(general);
  auto* name = Fields().Required(600, QStringLiteral("Fahrzeugname"), kNameLength);
  // Binding names the place that Fields().Store() fills in accept(), so data_ has to outlive the
  // dialog.
  name->Bind(&data_.name);
  grid->addWidget(new QLabel(QStringLiteral("&Name"), general), 0, 0);
  // The label was created inside the addWidget call, so it is fetched back from its grid cell to
  // make Alt+N lead to the name field.
  qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->setBuddy(name->Edit());
  grid->addWidget(name->Edit(), 0, 1, 1, 2);
  name->Edit()->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 12);
  address_ = Fields().Number(601, QStringLiteral("Adresse"), 1, 80, 1, 4, 4);
  address_->Bind(&data_.address);
  address_->Edit()->setMaxLength(4);
  address_->Edit()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  dialogs::SpinBar* spin = Fields().Spin(603, 1, address_);
  spin->Bar()->setFixedHeight(address_->Edit()->sizeHint().height());
  auto* addressLabel = new QLabel(QStringLiteral("&Adresse"), general);
  addressLabel->setBuddy(address_->Edit());
  grid->addWidget(addressLabel, 1, 0);
  auto* addressRow = new QHBoxLayout;
  addressRow->addWidget(address_->Edit());
  addressRow->addWidget(spin->Bar());
  addressRow->addStretch(1);
  grid->addLayout(addressRow, 1, 1, 1, 2);
  icon_ = new IconBox(lowScreen, general);
  icon_->SetNumber(data_.symbol);
  grid->addWidget(icon_, 2, 1);
  auto* choose = Named(new QPushButton(QStringLiteral("&Symbol wählen"), general), 602);
  // Without this, Enter could press the icon button instead of the dialog's default button.
  choose->setAutoDefault(false);
  grid->addWidget(choose, 2, 2);
  connect(choose, &QPushButton::clicked, this, &ParameterDialog::ChooseIcon);
  top->addWidget(general);

  auto* right = new QVBoxLayout;
  top->addLayout(right);
  // Groups the form does not have are not built. Their pointers are expected to stay null, and
  // accept() takes that as the sign to leave the matching data alone.
  if (form.acceleration) {
    auto* box = new QGroupBox(QStringLiteral("Anfahr-/Bremsverzögerung"), this);
    auto* g = new QGridLayout(box);
    acceleration_ = Named(new QScrollBar(Qt::Horizontal, box), 620);
    acceleration_->setRange(1, 10);
    acceleration_->setPageStep(1);
    // A stored factor outside 1 to 10 is pulled to the nearest end: 0 shows as 1, and accept()
    // then stores 1 even if the user never touched the bar.
    acceleration_->setValue(std::clamp(data_.acceleration, 1, 10));
    acceleration_->setMinimumWidth(140);
    g->addWidget(new QLabel(QStringLiteral("min"), box), 0, 0);
    g->addWidget(acceleration_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("max"), box), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("(Software)"), box), 1, 1, Qt::AlignHCenter);
    // The factor itself, so that the user sees what the bar stands at.
    auto* value = new QLabel(box);
    value->setAlignment(Qt::AlignCenter);
    // valueChanged reports later changes but not the starting value, so the text is set once by
    // hand before connecting. The label is the connection's context, which ends the connection
    // when the label goes.
    auto showValue = [value](int v) { value->setText(QStringLiteral("Faktor %1").arg(v)); };
    showValue(acceleration_->value());
    connect(acceleration_, &QScrollBar::valueChanged, value, showValue);
    g->addWidget(value, 2, 1);
    right->addWidget(box);
  }
  // Builds one off/on pair in neighbouring columns and returns the "on" button, whose state alone
  // tells accept() the choice.
  auto onOff = [](QWidget* box, QGridLayout* g, int row, int column, int offId, int onId,
                  const QString& offText, const QString& onText, bool on) {
    auto* off = Named(new QRadioButton(offText, box), offId);
    auto* yes = Named(new QRadioButton(onText, box), onId);
    // Radio buttons with the same parent exclude one another by default. Each pair needs its own
    // group, or in the auxiliary function's box choosing "ja" for the delay would clear "an" for
    // the function.
    auto* group = new QButtonGroup(box);
    group->addButton(off);
    group->addButton(yes);
    (on ? yes : off)->setChecked(true);
    g->addWidget(off, row, column);
    g->addWidget(yes, row, column + 1);
    return yes;
  };
  if (form.auxFunction) {
    auto* box = new QGroupBox(QStringLiteral("Zusatzfunktion"), this);
    auto* g = new QGridLayout(box);
    auto* aux = Fields().Required(610, QStringLiteral("Funktionsname"), kLabelLength);
    aux->Bind(&data_.auxName);
    // The integer division rounds the text width down to an even number before the margin is
    // added: 85 pixels give 84 + 12 = 96.
    aux->Edit()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMM")) / 2 * 2 + 12);
    g->addWidget(aux->Edit(), 0, 0);
    auxOn_ = onOff(box, g, 0, 1, 611, 612, QStringLiteral("aus"), QStringLiteral("an"), data_.auxOn);
    g->addWidget(new QLabel(QStringLiteral("Decoder mit Hardwareverzögerung"), box), 1, 0, 1, 3);
    delayOn_ =
        onOff(box, g, 2, 1, 621, 622, QStringLiteral("nein"), QStringLiteral("ja"), data_.hardwareDelay);
    right->addWidget(box);
  }
  right->addStretch(1);

  if (form.functions) {
    auto* box = new QGroupBox(QStringLiteral("Sonderfunktionen"), this);
    auto* g = new QGridLayout(box);
    // The control numbers run in step with i: for i = 2 the line is labelled f3, its name field is
    // 633, and its buttons are 643 for off and 653 for on.
    for (int i = 0; i < 4; ++i) {
      auto* fn = Fields().Required(631 + i, QStringLiteral("Funktionsname"), kLabelLength);
      fn->Bind(&data_.functionNames[static_cast<size_t>(i)]);
      fn->Edit()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMM")) / 2 * 2 + 12);
      g->addWidget(new QLabel(QStringLiteral("f%1").arg(i + 1), box), i, 0);
      g->addWidget(fn->Edit(), i, 1);
      functionOn_[i] = onOff(box, g, i, 2, 641 + i, 651 + i, QStringLiteral("aus"), QStringLiteral("an"),
                             data_.functions[static_cast<size_t>(i)]);
    }
    layout->addWidget(box);
  }
  layout->addWidget(StandardButtons());
  // The focus is set last, when all the widgets exist; with the text selected, typing replaces the
  // old name at once.
  name->Edit()->setFocus();
  name->Edit()->selectAll();
}

// Takes the name as it stands in the field, not from data_, which still holds the old one until
// OK. If the field is not found, the title simply ends without a name.
void ParameterDialog::ChooseIcon() {
  auto* name = findChild<QLineEdit*>(ControlName(600));
  bool ok = false;
  // The qualification is needed: inside the class, the member of the same name hides the free
  // function.
  const int number = morant::ChooseIcon(this, IconChoiceTitle(name != nullptr ? name->text() : QString()),
                                        icon_->Number(), &ok);
  // Only the box changes here. The symbol in data_ follows in accept(), so cancelling the
  // parameter dialog also drops a newly chosen icon.
  if (ok) icon_->SetNumber(number);
}

// All checks come before the first write, so a refused OK leaves data_ as it was and the dialog
// open.
void ParameterDialog::accept() {
  if (!Fields().Valid()) return;
  // Two vehicles on one decoder both obey every command: the user decides.
  if (data_.addressCheck && !data_.addressCheck(address_->Value())) {
    // The address was read from the field above because data_.address is not stored yet; the focus
    // returns to it so that another can be typed.
    address_->FocusAll();
    return;
  }
  // Store() covers the bound text and number fields. Symbol, acceleration and the radio buttons
  // are not bound and are copied by hand below; a new control of that sort needs its own line
  // here.
  Fields().Store();
  data_.symbol = icon_->Number();
  if (acceleration_ != nullptr) data_.acceleration = acceleration_->value();
  if (auxOn_ != nullptr) data_.auxOn = auxOn_->isChecked();
  if (delayOn_ != nullptr) data_.hardwareDelay = delayOn_->isChecked();
  for (int i = 0; i < 4; ++i)
    if (functionOn_[i] != nullptr) data_.functions[static_cast<size_t>(i)] = functionOn_[i]->isChecked();
  QDialog::accept();
}

// ----------------------------------------------------------------- icon choice

IconGridView::IconGridView(IconGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
  setObjectName(ControlName(112));
  // The size must equal the one IconChoiceDialog gives its IconGrid, since cells and click areas
  // are worked out from it.
  setFixedSize(IconChoiceDialog::kGridWidth, IconChoiceDialog::kGridHeight);
}

void IconGridView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().dark().color());
  // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
  // hence the -1 to keep the right and lower edges inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  for (int i = 0; i < grid_.Count(); ++i) {
    const platform::Rect cell = grid_.CellRect(i);
    // CellRect gives an empty rectangle for icons scrolled out of view, so they are skipped before
    // their image is loaded.
    if (cell.right <= cell.left) continue;
    const QRect r(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    // Of the 40 x 40 cell, 38 x 38 pixels are painted white, the same size as the click area; the
    // remaining two pixels form the gap to the next cell.
    painter.fillRect(r.adjusted(0, 0, -2, -2), Qt::white);
    const QImage icon = IconImageOf(grid_.NumberAt(i));
    if (!icon.isNull()) painter.drawImage(r.left() + 3, r.top() + 3, icon);
    if (i == grid_.Selection()) {
      painter.setPen(QPen(Qt::black, 1));
      // Two nested frames mark the selection. In a 40-pixel cell the outer one covers pixels 0 to
      // 37, exactly the edge of the white field, and the black one lies one pixel further in, from
      // 1 to 36.
      painter.drawRect(r.adjusted(1, 1, -4, -4));
      painter.setPen(QPen(palette().highlight().color(), 1));
      painter.drawRect(r.adjusted(0, 0, -3, -3));
    }
  }
}

// Shared by press, drag and double click. A point between cells or on the selected icon changes
// nothing and emits no signal, so dragging within one cell does not cause repeated updates.
void IconGridView::SelectAt(const QPoint& p) {
  const int index = grid_.IndexAt({p.x(), p.y()});
  if (index < 0 || index == grid_.Selection()) return;
  grid_.Select(index);
  update();
  emit SelectionChanged();
}

void IconGridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SelectAt(event->position().toPoint());
}

void IconGridView::mouseMoveEvent(QMouseEvent* event) {
  // For move events Qt reports the held buttons in buttons(), while button() is empty. Dragging
  // with the left button thus carries the selection along.
  if (event->buttons() & Qt::LeftButton) SelectAt(event->position().toPoint());
}

void IconGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click between the cells must not close the dialog, so the point is tested before
  // Chosen is emitted.
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  if (grid_.IndexAt({p.x(), p.y()}) < 0) return;
  // Qt sends this event in place of the second press. If the mouse moved to another cell between
  // the clicks, the selection has to follow first, or the wrong icon would be accepted.
  SelectAt(p);
  emit Chosen();
}

IconChoiceDialog::IconChoiceDialog(const QString& title, int current, QWidget* parent)
    : dialogs::HelpDialog(parent, QStringLiteral("SYMBOL_DIALOG"), MorantHelpFile(),
                          vehicle_help::kIconChoice),
      grid_(IconsInPresentationOrder(), kGridWidth, kGridHeight) {
  setWindowTitle(QStringLiteral("Symbol wählen"));
  auto* layout = new QVBoxLayout(this);
  auto* caption = Named(new QLabel(title, this), 114);
  layout->addWidget(caption);
  auto* row = new QHBoxLayout;
  view_ = new IconGridView(grid_, this);
  bar_ = Named(new QScrollBar(Qt::Vertical, this), 115);
  bar_->setFixedHeight(kGridHeight);
  // A QScrollBar takes no focus by default; without this policy setFocus() below would have no
  // effect and no keys would arrive.
  bar_->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(view_);
  row->addWidget(bar_);
  row->setSpacing(0);
  layout->addLayout(row);
  layout->addWidget(StandardButtons());
  // The current icon is selected and the bar adjusted before the signals are connected, so the
  // dialog opens with it in view.
  grid_.SelectNumber(current);
  SyncBar();
  // The way from bar to grid: the bar's value is the first visible row, counted from 1. SyncBar is
  // the way back.
  connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
    grid_.SetFirstRow(value);
    view_->update();
  });
  connect(view_, &IconGridView::SelectionChanged, this, &IconChoiceDialog::SyncBar);
  connect(view_, &IconGridView::Chosen, this, &IconChoiceDialog::accept);
  // The keys arrive through the scroll bar, which keeps the focus.
  bar_->installEventFilter(this);
  bar_->setFocus();
}

// Brings the bar and the picture to the grid's state after a click or a key, either of which may
// have changed the first visible row.
void IconChoiceDialog::SyncBar() {
  // Without the blocker, setRange could clamp the old value and report it through valueChanged,
  // which would scroll the grid before FirstRow() is read. Since the connected repaint is blocked
  // too, update() is called at the end.
  const QSignalBlocker block(bar_);
  // The range comes before the value, because setValue cuts off whatever lies outside the range in
  // force.
  bar_->setRange(1, grid_.ScrollMax());
  bar_->setPageStep(grid_.VisibleRows());
  bar_->setValue(grid_.FirstRow());
  view_->update();
}

// Catches the arrow and page keys before the bar can use them for scrolling, and moves the
// selection instead. Other keys, such as Enter and Escape, take their normal way.
bool IconChoiceDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bar_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    std::optional<IconKey> move;
    switch (key->key()) {
      case Qt::Key_Left:
        move = IconKey::Left;
        break;
      case Qt::Key_Right:
        move = IconKey::Right;
        break;
      case Qt::Key_Up:
        move = IconKey::Up;
        break;
      case Qt::Key_Down:
        move = IconKey::Down;
        break;
      case Qt::Key_PageUp:
        move = IconKey::PageUp;
        break;
      case Qt::Key_PageDown:
        move = IconKey::PageDown;
        break;
      default:
        break;
    }
    if (move) {
      // Key() gives false when the selection could not move, for which the user hears a beep. The
      // key is consumed even then, or the bar would scroll after all.
      if (!grid_.Key(*move)) platform::CurrentUi().Beep(0);
      SyncBar();
      return true;
    }
  }
  return dialogs::HelpDialog::eventFilter(watched, event);
}

// A cancelled choice returns the current number, just as accepting the unchanged icon does; a
// caller that must tell the two apart passes ok.
int ChooseIcon(QWidget* parent, const QString& title, int current, bool* ok) {
  IconChoiceDialog dialog(title, current, parent);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (ok != nullptr) *ok = accepted;
  return accepted ? dialog.Chosen() : current;
}

// ----------------------------------------------------------------- vehicle list

VehicleListDialog::VehicleListDialog(VehicleList& list, const QString& fileName, ParameterDialogs& parameters,
                                     TypeChoice& types, ThrottleHost& host, DriveOutput* out, QWidget* parent)
    : dialogs::HelpDialog(parent, QStringLiteral("MORAVEL_LISTE"), MorantHelpFile(), vehicle_help::kList),
      editor_(std::make_unique<VehicleListEditor>(list, parameters, types)),
      host_(host),
      out_(out) {
  setWindowTitle(QStringLiteral("Fahrzeugliste"));
  auto* layout = new QVBoxLayout(this);
  auto* info = new QHBoxLayout;
  count_ = Named(new QLabel(this), 701);
  auto* file = Named(new QLabel(fileName, this), 710);
  file->setTextInteractionFlags(Qt::TextSelectableByMouse);
  info->addWidget(count_);
  info->addStretch(1);
  info->addWidget(file);
  layout->addLayout(info);
  // The tabs have to match those of the rows. If "Fahrzeugname" is 80 pixels wide, its two tabs
  // lead to 128 and 192, and from there a narrow "Adresse" puts the type at 256.
  layout->addWidget(new TabbedLabel(QStringLiteral("Fahrzeugname\t\tAdresse\tFahrzeugtyp"), this));
  auto* middle = new QHBoxLayout;
  list_ = Named(new QListWidget(this), 700);
  list_->setItemDelegate(new TabbedDelegate(list_));
  // Text beyond the right edge cannot be scrolled to, so the minimum width below reserves four tab
  // stops, 4 x 64 = 256 pixels, plus the text of the DELTA type and 30 pixels to spare.
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setMinimumSize(
      4 * kTabStop + fontMetrics().horizontalAdvance(QStringLiteral("Lok ohne Zusatzfunktion (DELTA)")) + 30,
      260);
  list_->installEventFilter(this);
  middle->addWidget(list_, 1);
  auto* side = new QVBoxLayout;
  auto* add = Named(new QPushButton(QStringLiteral("&Neues Fahrzeug"), this), 702);
  auto* edit = Named(new QPushButton(QStringLiteral("&Bearbeiten"), this), 703);
  auto* remove = Named(new QPushButton(QStringLiteral("&Löschen"), this), 704);
  for (QPushButton* b : {add, edit, remove}) {
    // Keeps Enter for the dialog's default button rather than one of these three.
    b->setAutoDefault(false);
    side->addWidget(b);
  }
  side->addSpacing(12);
  auto* moveRow = new QHBoxLayout;
  mover_ = Named(new QScrollBar(Qt::Vertical, this), 705);
  // The bar serves as a pair of arrows. Resting at 1 between 0 and 2, it has room for a step
  // either way.
  mover_->setRange(0, 2);
  mover_->setValue(1);
  mover_->setFixedHeight(48);
  moveRow->addWidget(mover_);
  moveRow->addWidget(new QLabel(QStringLiteral("Verschieben"), this));
  moveRow->addStretch(1);
  side->addLayout(moveRow);
  side->addStretch(1);
  middle->addLayout(side);
  layout->addLayout(middle, 1);
  layout->addWidget(StandardButtons());

  // Buttons, double click, keys and the mover all go through Run(), so each action gets the same
  // selection beforehand and the same rebuild afterwards.
  connect(add, &QPushButton::clicked, this, [this] { Run(&VehicleListEditor::New); });
  connect(edit, &QPushButton::clicked, this, [this] { Run(&VehicleListEditor::Edit); });
  connect(remove, &QPushButton::clicked, this, [this] { Run(&VehicleListEditor::Delete); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Run(&VehicleListEditor::Edit); });
  // Keeps the editor's selection in step with the list, since Refill() later restores the row from
  // the editor. A list without a current row reports -1, which is not passed on.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) editor_->Select(row);
  });
  // On a vertical bar the upper arrow subtracts, so Sub means up. A click beside the thumb is a
  // page step and also moves by one place; dragging moves nothing. Qt emits this signal before the
  // new position becomes the value, so the return to 1 is queued to run afterwards.
  connect(mover_, &QScrollBar::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub)
      Run(&VehicleListEditor::MoveUp);
    else if (action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd)
      Run(&VehicleListEditor::MoveDown);
    // The bar is no slider: it always rests in the middle.
    QMetaObject::invokeMethod(
        mover_, [this] { mover_->setValue(1); }, Qt::QueuedConnection);
  });
  Refill();
  list_->setFocus();
}

VehicleListDialog::~VehicleListDialog() = default;

// Filling again loses nothing: the rows come from the editor, and so does the selection.
void VehicleListDialog::showEvent(QShowEvent* event) {
  // The list's font is final only once it is shown; the tabs depend on it.
  Refill();
  dialogs::HelpDialog::showEvent(event);
}

// Rebuilds all rows, the selection and the count text from the editor, which is the one source for
// what the list shows.
void VehicleListDialog::Refill() {
  // Keeps the row changes made during the rebuild from reaching the currentRowChanged handler,
  // which would write them into the editor's selection.
  const QSignalBlocker block(list_);
  const QFontMetrics metrics(list_->font());
  // The editor counts the tabs of a line from text widths, and it gets them in the list's own
  // font, in which TabbedDelegate draws.
  const TextWidth width = [metrics](const QString& text) { return metrics.horizontalAdvance(text); };
  list_->clear();
  for (int i = 0; i < editor_->Count(); ++i)
    list_->addItem(editor_->Line(i, width));
  // One blank row follows the vehicles: with three of them in rows 0 to 2, row 3 is empty but can
  // be selected, so the editor may be given an index equal to Count().
  list_->addItem(QString());
  list_->setCurrentRow(editor_->Selection());
  count_->setText(editor_->CountText());
}

// The editor acts on its own selection, so the list's row is handed over first. The action's
// result is not used: the rebuild follows in either case and shows whatever state the editor is
// in, including the row it now has selected.
void VehicleListDialog::Run(bool (VehicleListEditor::*action)()) {
  editor_->Select(list_->currentRow());
  ((*editor_).*action)();
  Refill();
  // A click on a button took the focus away; giving it back lets the keys in eventFilter work on
  // at once.
  list_->setFocus();
}

// Sees the keys before the list does. Insert and Delete work with or without modifiers, while
// moving a vehicle needs Ctrl, since the plain arrows must still change the row.
bool VehicleListDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    if (key->key() == Qt::Key_Insert) {
      Run(&VehicleListEditor::New);
      return true;
    }
    if (key->key() == Qt::Key_Delete) {
      Run(&VehicleListEditor::Delete);
      return true;
    }
    if (control && key->key() == Qt::Key_Up) {
      Run(&VehicleListEditor::MoveUp);
      // Consumed, because the list would otherwise also take Ctrl with an arrow as a move of its
      // current row, away from the vehicle just moved.
      return true;
    }
    if (control && key->key() == Qt::Key_Down) {
      Run(&VehicleListEditor::MoveDown);
      return true;
    }
  }
  return dialogs::HelpDialog::eventFilter(watched, event);
}

// The one place in this dialog that calls Commit, so closing it by Cancel skips that step. The
// editor gets the throttle host and the output as the constructor received them.
void VehicleListDialog::accept() {
  editor_->Commit(host_, out_);
  QDialog::accept();
}

// ----------------------------------------------------------------- vehicle file

VehicleFileDialog::VehicleFileDialog(const QString& current, QWidget* parent)
    : dialogs::HelpDialog(parent, QStringLiteral("FAHRZEUGDATEI"), MorantHelpFile(), vehicle_help::kFile) {
  setWindowTitle(QStringLiteral("Fahrzeugdaten"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Aktuelle &Fahrzeugdatei"), this);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  field_ = Fields().FileName(102, QStringLiteral("Dateiname"), 80, dialogs::FileNameMode::MustExist);
  field_->Bind(&name_);
  // Shows the current file at the start; name_ is the bound target for the text once the field is
  // stored.
  field_->SetText(current);
  field_->Edit()->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 50);
  label->setBuddy(field_->Edit());
  row->addWidget(field_->Edit(), 1);
  auto* browse = Named(new QToolButton(this), 141);
  browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  browse->setToolTip(QStringLiteral("Fahrzeugdatei suchen"));
  row->addWidget(browse);
  layout->addLayout(row);
  layout->addWidget(StandardButtons());
  connect(browse, &QToolButton::clicked, this, &VehicleFileDialog::Browse);
  field_->FocusAll();
}

// Passes the field's text through a byte buffer in the local 8-bit encoding, which serves both as
// the starting name and as the place for the result. If the file dialog is cancelled, the field
// keeps its text; either way it gets the focus back.
void VehicleFileDialog::Browse() {
  char buffer[256] = {};
  // At most 255 of the 256 bytes are filled. A name of 300 bytes is cut to 255, and since the
  // buffer starts zeroed, its last byte still ends the string.
  const QByteArray initial = field_->Text().toLocal8Bit().left(255);
  std::memcpy(buffer, initial.constData(), static_cast<size_t>(initial.size()));
  if (GETFILENAMEDIALOG("morant", this, 1, "*.dat", "Fahrzeugdateien|*.dat", buffer))
    field_->SetText(QString::fromLocal8Bit(buffer).left(80));
  field_->FocusAll();
}

// An empty string means cancelled, so the caller must test for it before using the result as a
// file name.
QString ChooseVehicleFile(QWidget* parent, const QString& current) {
  VehicleFileDialog dialog(current, parent);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.Name();
}

// ----------------------------------------------------------------- about

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("INFO_MORANT"));
  setWindowTitle(QStringLiteral("Info über MORANT"));
  auto* layout = new QVBoxLayout(this);
  auto* icons = new QHBoxLayout;
  icons->addStretch(1);
  for (int number : {3, 14, 33}) {
    auto* icon = new QLabel(this);
    // Three digits padded with zeros: icon 3 is named PIKTORA003 and icon 14 PIKTORA014.
    icon->setObjectName(QStringLiteral("PIKTORA%1").arg(number, 3, 10, QLatin1Char('0')));
    const QImage image = IconImageOf(number);
    // If an icon cannot be loaded, its label stays empty and the rest of the window is still
    // built.
    if (!image.isNull()) icon->setPixmap(QPixmap::fromImage(image));
    icons->addWidget(icon);
  }
  icons->addStretch(1);
  layout->addLayout(icons);
  QFont big = font();
  // Scales the dialog's own font, so the title grows with the user's setting: 10 points become 16.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  auto* title = new QLabel(QStringLiteral("Loksteuerung"), this);
  title->setFont(big);
  for (QLabel* text : {title, new QLabel(QStringLiteral("für Windows"), this),
                       new QLabel(QStringLiteral("Version 1.3"), this),
                       new QLabel(QStringLiteral("für Märklin-Digital"), this)}) {
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
  }
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(box);
  setMinimumWidth(260);
}

// ----------------------------------------------------------------- services

int WidgetParameterDialogs::Run(const char* resource, VehicleDialogData& data) {
  const ParameterForm* form = FormFor(resource);
  // An unknown resource name opens no window and looks like a cancelled dialog to the caller,
  // which then has nothing to take over from data.
  if (form == nullptr) return platform::IDCANCEL;
  ParameterDialog dialog(*form, data, lowScreen_, parent_);
  return dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

// 0 stands for no type, whether the dialog was cancelled or accepted with no button checked.
uint16_t WidgetParameterDialogs::Choose(uint16_t preselected) {
  TypeDialog dialog(preselected, parent_);
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : 0;
}

}  // namespace morant
