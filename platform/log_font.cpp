/*
 * Converts fonts between the stored 50-byte record, the LogFont fields and a QFont. FromBytes and
 * ToBytes use the same fixed offsets, and neither can check the buffer's length. FontFromLogFont
 * decodes the face name, maps it to a family, then settles the pixel size and finally the stretch,
 * which depends on that size. Escapement does not enter the QFont; PainterDC rotates its painter
 * by it instead.
 */
#include "platform/log_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include "platform/codepages.h"

namespace platform {

namespace {

int16_t ReadLe16(const uint8_t* p) {
  // The cast restores the sign: bytes F4 FF form 0xFFF4, which is -12.
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}

void WriteLe16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

// The faces of the old system mapped to installed ones with the same metrics.
QString MappedFace(const QString& face, uint8_t pitchAndFamily) {
  static const QHash<QString, QString> kFaces = {
      {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("helv"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("system"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
      {QStringLiteral("tms rmn"), QStringLiteral("Liberation Serif")},
      {QStringLiteral("ms serif"), QStringLiteral("Liberation Serif")},
      {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
  };
  // Trimming and lower case let " Arial" find the entry "arial".
  const QString key = face.trimmed().toLower();
  auto it = kFaces.constFind(key);
  if (it != kFaces.constEnd()) return *it;
  // An unlisted name is passed on with its own spelling; the family bits decide only when the name
  // is empty.
  if (!key.isEmpty()) return face.trimmed();
  // The low four bits are masked off, so 0x12 still selects the serif face.
  switch (pitchAndFamily & 0xF0) {
    case 0x10:
      return QStringLiteral("Liberation Serif");  // roman
    case 0x30:
      return QStringLiteral("Liberation Mono");  // modern
    default:
      return QStringLiteral("Liberation Sans");
  }
}

}  // namespace

LogFont LogFont::FromBytes(const uint8_t* b) {
  LogFont f;
  f.height = ReadLe16(b);
  f.width = ReadLe16(b + 2);
  f.escapement = ReadLe16(b + 4);
  f.orientation = ReadLe16(b + 6);
  f.weight = ReadLe16(b + 8);
  f.italic = b[10];
  f.underline = b[11];
  f.strikeOut = b[12];
  f.charSet = b[13];
  f.outPrecision = b[14];
  f.clipPrecision = b[15];
  f.quality = b[16];
  f.pitchAndFamily = b[17];
  // The name fills bytes 18 to 49, the end of the record.
  std::memcpy(f.faceName.data(), b + 18, f.faceName.size());
  // A damaged record must not make the face name run past its field.
  f.faceName.back() = '\0';
  return f;
}

void LogFont::ToBytes(uint8_t* b) const {
  WriteLe16(b, height);
  WriteLe16(b + 2, width);
  WriteLe16(b + 4, escapement);
  WriteLe16(b + 6, orientation);
  WriteLe16(b + 8, weight);
  b[10] = italic;
  b[11] = underline;
  b[12] = strikeOut;
  b[13] = charSet;
  b[14] = outPrecision;
  b[15] = clipPrecision;
  b[16] = quality;
  b[17] = pitchAndFamily;
  std::memcpy(b + 18, faceName.data(), faceName.size());
}

QString LogFont::Face() const {
  // Without a terminator the search stops at the end of the array and all 32 bytes count as the
  // name.
  const auto end = std::find(faceName.begin(), faceName.end(), '\0');
  return AnsiToUnicode(QByteArray(faceName.data(), static_cast<int>(end - faceName.begin())));
}

void LogFont::SetFace(const QString& face) {
  // Clearing first leaves no rest of a longer old name, which would otherwise reach the stored
  // bytes and the field-by-field comparison.
  faceName.fill('\0');
  const QByteArray ansi = UnicodeToAnsi(face);
  // At most 31 bytes are copied, so the last one stays zero; a longer name is cut.
  std::memcpy(faceName.data(), ansi.constData(), std::min<size_t>(ansi.size(), faceName.size() - 1));
}

QFont FontFromLogFont(const LogFont& font) {
  QFont f(MappedFace(font.Face(), font.pitchAndFamily));
  f.setStyleHint((font.pitchAndFamily & 0xF0) == 0x10   ? QFont::Serif
                 : (font.pitchAndFamily & 0xF0) == 0x30 ? QFont::Monospace
                                                        : QFont::SansSerif);
  // A weight of zero or less means no preference and becomes normal; others are held within the 1
  // to 1000 that QFont accepts.
  const int weight = font.weight <= 0 ? FW_NORMAL : std::clamp<int>(font.weight, 1, 1000);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(font.italic != 0);
  f.setUnderline(font.underline != 0);
  f.setStrikeOut(font.strikeOut != 0);
  f.setStyleStrategy(QFont::NoAntialias);
  if (font.height < 0) {
    // The character height is the em size.
    f.setPixelSize(std::max(1, -static_cast<int>(font.height)));
  } else {
    // The cell height includes the internal leading: find the em size whose
    // ascent plus descent is the asked height.
    const int cell = font.height == 0 ? 16 : font.height;
    // Height 0 falls back to a 16-pixel cell. The probe at 100 pixels gives the ratio of cell to
    // em: if ascent plus descent is 115, a cell of 16 needs 1600 / 115, rounded to 14 pixels.
    QFont probe = f;
    probe.setPixelSize(100);
    const QFontMetricsF m(probe);
    const double per100 = m.ascent() + m.descent();
    const int em = per100 > 0 ? static_cast<int>(std::lround(cell * 100.0 / per100)) : cell;
    f.setPixelSize(std::max(1, em));
  }
  if (font.width > 0) {
    // An average character width asks for a narrower or wider face.
    QFont probe = f;
    // Measured only now, since the average must belong to the final pixel size. A wanted width of
    // 6 against an average of 8 gives a stretch of 75 percent; zero or negative widths keep the
    // natural one.
    const double average = QFontMetricsF(probe).averageCharWidth();
    if (average > 0)
      f.setStretch(std::clamp(static_cast<int>(std::lround(font.width * 100.0 / average)), 1, 4000));
  }
  return f;
}

}  // namespace platform
