/*
 * Builds a font dialog around a starting font and colour and reads the result back from its
 * widgets on demand. The constructor fills the widgets first and connects their signals last, then
 * draws the first sample. From then on each change runs UpdateSample(), which calls the same
 * Font() and Colour() that give a caller the result. Font() works on a copy of the starting font
 * and changes only what the widgets say differently, so details the dialog cannot show survive a
 * confirmation.
 */
#include "libs/utility/font_dialog.h"

#include <cstdlib>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "libs/utility/basic_colours.h"

namespace haldo {
namespace {

// Shown for a font of height 0, which names no size; Font() recognises this number again and gives
// back the 0.
constexpr int kSizeWhenUnset = 13;

// Paired by index with kBasicColours, so both lists must keep the same order and length.
const char* const kColourNames[16] = {"Schwarz", "Dunkelblau", "Dunkelgrün", "Dunkelrot", "Hellgrau", "Blau",
                                      "Grün",    "Rot",        "Blaugrün",   "Violett",   "Oliv",     "Grau",
                                      "Türkis",  "Magenta",    "Gelb",       "Weiß"};

QColor ToQColor(platform::COLORREF c) {
  return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

QIcon Swatch(platform::COLORREF c) {
  QPixmap pixmap(16, 12);
  pixmap.fill(ToQColor(c));
  return QIcon(pixmap);
}

}  // namespace

FontDialog::FontDialog(QWidget* parent, const platform::LogFont& font, platform::COLORREF colour)
    : QDialog(parent), start_(font), startColour_(colour) {
  setObjectName(QStringLiteral("SCHRIFTART"));
  setWindowTitle(QStringLiteral("Schriftart"));

  face_ = new QFontComboBox(this);
  face_->setObjectName(QStringLiteral("face"));
  face_->setFontFilters(QFontComboBox::ScalableFonts | QFontComboBox::NonScalableFonts);
  if (!font.Face().isEmpty()) face_->setCurrentFont(QFont(font.Face()));
  style_ = new QComboBox(this);
  style_->setObjectName(QStringLiteral("style"));
  style_->addItems({QStringLiteral("Normal"), QStringLiteral("Kursiv"), QStringLiteral("Fett"),
                    QStringLiteral("Fett Kursiv")});
  // The index packs two flags: bold adds 2, italic adds 1. Weight 700 with italic gives 3, "Fett
  // Kursiv". Font() takes the index apart the same way, so the order of the entries above matters.
  style_->setCurrentIndex((font.weight >= 600 ? 2 : 0) + (font.italic ? 1 : 0));
  size_ = new QSpinBox(this);
  size_->setObjectName(QStringLiteral("size"));
  size_->setRange(1, 999);
  size_->setSuffix(QStringLiteral(" Pixel"));
  // The box shows the amount without its sign, so -16 appears as 16; the sign stays in start_.
  size_->setValue(font.height == 0 ? kSizeWhenUnset : std::abs(int(font.height)));

  auto* effects = new QGroupBox(QStringLiteral("Effekte"), this);
  strikeOut_ = new QCheckBox(QStringLiteral("&Durchgestrichen"), effects);
  strikeOut_->setObjectName(QStringLiteral("strikeOut"));
  strikeOut_->setChecked(font.strikeOut != 0);
  underline_ = new QCheckBox(QStringLiteral("&Unterstrichen"), effects);
  underline_->setObjectName(QStringLiteral("underline"));
  underline_->setChecked(font.underline != 0);
  colour_ = new QComboBox(effects);
  colour_->setObjectName(QStringLiteral("colour"));
  // Each entry carries its colour as item data, which is what the search below and Colour() use;
  // the names are only for display.
  for (int i = 0; i < 16; ++i)
    colour_->addItem(Swatch(kBasicColours[i]), QString::fromUtf8(kColourNames[i]), uint(kBasicColours[i]));
  int at = colour_->findData(uint(colour));
  if (at < 0) {
    // A colour outside the list stays choosable, so confirming never changes it unasked.
    colour_->addItem(Swatch(colour), QStringLiteral("Benutzerdefiniert"), uint(colour));
    at = colour_->count() - 1;
  }
  colour_->setCurrentIndex(at);
  auto* effectsLayout = new QFormLayout(effects);
  effectsLayout->addRow(strikeOut_);
  effectsLayout->addRow(underline_);
  effectsLayout->addRow(QStringLiteral("&Farbe:"), colour_);

  sample_ = new QLabel(QStringLiteral("AaBbYyZz"), this);
  sample_->setObjectName(QStringLiteral("sample"));
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setMinimumSize(200, 60);
  auto* sampleBox = new QGroupBox(QStringLiteral("Muster"), this);
  (new QVBoxLayout(sampleBox))->addWidget(sample_);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Schriftart:"), face_);
  form->addRow(QStringLiteral("Schrift&schnitt:"), style_);
  form->addRow(QStringLiteral("Schrift&grad:"), size_);

  auto* box = new QDialogButtonBox(this);
  auto* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setDefault(true);
  box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("id2"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(effects);
  layout->addWidget(sampleBox);
  layout->addWidget(box);

  // Connected only after the face was preset above. Otherwise Qt's substitute for a face that is
  // not installed would count as a choice and replace the font's own name.
  connect(face_, &QFontComboBox::currentFontChanged, this, [this] {
    faceChanged_ = true;
    UpdateSample();
  });
  connect(style_, &QComboBox::currentIndexChanged, this, &FontDialog::UpdateSample);
  connect(size_, &QSpinBox::valueChanged, this, &FontDialog::UpdateSample);
  connect(strikeOut_, &QCheckBox::toggled, this, &FontDialog::UpdateSample);
  connect(underline_, &QCheckBox::toggled, this, &FontDialog::UpdateSample);
  connect(colour_, &QComboBox::currentIndexChanged, this, &FontDialog::UpdateSample);
  UpdateSample();
}

// Can be called at any time, not just after OK, and leaves start_ unchanged, so repeated calls do
// not add up.
platform::LogFont FontDialog::Font() const {
  platform::LogFont font = start_;
  const bool bold = style_->currentIndex() >= 2;
  // A weight other than normal and bold survives as long as boldness is not changed.
  if (bold && font.weight < 600) font.weight = platform::FW_BOLD;
  // Weight 300 stays 300 under "Normal" and 800 stays 800 under "Fett"; only crossing the 600 line
  // sets a standard weight.
  if (!bold && font.weight >= 600) font.weight = platform::FW_NORMAL;
  // The italic entries are the odd ones, 1 and 3.
  font.italic = (style_->currentIndex() % 2) ? 1 : 0;
  font.underline = underline_->isChecked() ? 1 : 0;
  font.strikeOut = strikeOut_->isChecked() ? 1 : 0;
  // A height of 0 stays 0 while the box still shows 13, even if the user went to another size and
  // came back.
  const bool sizeKept = start_.height == 0 && size_->value() == kSizeWhenUnset;
  if (!sizeKept) {
    // The height keeps its meaning (character or cell height): only its amount changes.
    const int16_t size = static_cast<int16_t>(size_->value());
    // With a start of -16 and 20 chosen the result is -20; with a start of 16 it is 20.
    font.height = start_.height < 0 ? static_cast<int16_t>(-size) : size;
  }
  // An untouched face keeps its stored name, whatever font the box displays in its place.
  if (faceChanged_) font.SetFace(face_->currentFont().family());
  return font;
}

platform::COLORREF FontDialog::Colour() const {
  return colour_->currentData().toUInt();
}

// Also called once at the end of the constructor, because the signals report only later changes.
void FontDialog::UpdateSample() {
  const platform::LogFont font = Font();
  // Taken from the box rather than from Font(), whose face name may belong to a font that is not
  // installed.
  QFont qfont = face_->currentFont();
  // Qt needs a pixel size above 0; the box's lower limit of 1 guarantees it.
  qfont.setPixelSize(size_->value());
  qfont.setBold(font.weight >= 600);
  qfont.setItalic(font.italic);
  qfont.setUnderline(font.underline);
  qfont.setStrikeOut(font.strikeOut);
  sample_->setFont(qfont);
  QPalette palette = sample_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(Colour()));
  sample_->setPalette(palette);
}

}  // namespace haldo
