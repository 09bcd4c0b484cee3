// Paints the programs' bitmap resources and writes them as PNG files with a Qt
// resource list, so the pictures are made from source at build time.
//
//   bitmap-maker <module> <output folder>
//
// writes <output folder>/bitmaps/<id>.png for every picture of the module and
// <output folder>/<module>_bitmaps.qrc listing them under ":/<module>/bitmaps/".
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One bitmap to produce. The name serves as file name and as alias in the resource list, so it
// must be unique within a module or one picture would overwrite another.
struct Picture {
  QString name;  // the resource id or name
  int width;
  int height;
  std::function<void(QPainter&, int, int)> paint;
};

const QColor kPanelGrey(192, 192, 192);
// Also the mark of the disabled state: the symbols compare their colour with it to pick matching
// details, so an enabled button should not use this grey.
const QColor kDarkGrey(128, 128, 128);

// A raised (or sunken, when pressed) 3D frame as the era's buttons had.
void Bevel(QPainter& p, QRect r, bool pressed) {
  p.fillRect(r, kPanelGrey);
  // Swapping the two edge colours is what makes the frame look sunken.
  QColor light = pressed ? kDarkGrey : Qt::white;
  QColor dark = pressed ? Qt::white : kDarkGrey;
  p.setPen(light);
  // The light lines stop one pixel early and the dark ones start one late. In a 32 by 32 frame
  // they run from 0 to 30 and from 1 to 31, so the corners (31,0) and (0,31) keep the panel grey.
  p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  p.setPen(dark);
  p.drawLine(r.left() + 1, r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
  // StatusPicture and CounterLabels draw their text right after the frame and rely on this black
  // pen.
  p.setPen(Qt::black);
}

enum class ButtonState { Normal, Pressed, Disabled };

void ButtonFace(QPainter& p, int w, int h, ButtonState state,
                const std::function<void(QPainter&, QColor)>& symbol, QColor colour) {
  const bool pressed = state == ButtonState::Pressed;
  Bevel(p, QRect(0, 0, w, h), pressed);
  p.save();
  // The symbol moves one pixel right and down with the pressed face. The save and restore around
  // it undo the shift and drop the pen, brush and font the symbol sets.
  if (pressed) p.translate(1, 1);
  symbol(p, state == ButtonState::Disabled ? kDarkGrey : colour);
  p.restore();
}

// The symbols get no size: their coordinates are fixed for the 32 by 32 pixels that ButtonSet asks
// for.
void StopSymbol(QPainter& p, QColor c) {
  // An octagonal stop sign.
  QPolygonF octagon;
  // A square from 4 to 28 with 7 pixels cut off at each corner: 4 + 7 = 11 and 28 - 7 = 21.
  for (QPointF pt : {QPointF(11, 4), QPointF(21, 4), QPointF(28, 11), QPointF(28, 21), QPointF(21, 28),
                     QPointF(11, 28), QPointF(4, 21), QPointF(4, 11)})
    octagon << pt;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(c);
  p.drawPolygon(octagon);
  // On the grey disabled sign the text is light grey instead of white, so it looks faded as well.
  p.setPen(c == kDarkGrey ? kPanelGrey : Qt::white);
  QFont f("Liberation Sans");
  f.setPixelSize(8);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(4, 4, 25, 25), Qt::AlignCenter, "STOP");
}

void GoSymbol(QPainter& p, QColor c) {
  // A round green lamp with a forward arrow.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(c);
  p.drawEllipse(QRect(4, 4, 24, 24));
  p.setBrush(c == kDarkGrey ? kPanelGrey : Qt::white);
  // Without a pen the arrow has no black outline like the lamp's.
  p.setPen(Qt::NoPen);
  QPolygonF arrow;
  arrow << QPointF(12, 9) << QPointF(23, 16) << QPointF(12, 23);
  p.drawPolygon(arrow);
}

void LocoChoiceSymbol(QPainter& p, QColor c) {
  // A small loco side view.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(c);
  p.drawRect(5, 11, 22, 9);
  p.drawRect(19, 7, 8, 4);
  // The wheels stay black when the button is disabled; just the body takes the colour passed in.
  p.setBrush(Qt::black);
  // x is the middle of a wheel: 8 gives an ellipse starting at 6 and 5 pixels wide.
  for (int x : {8, 15, 22})
    p.drawEllipse(QRect(x - 2, 20, 5, 5));
}

void ExitSymbol(QPainter& p, QColor c) {
  // A door with an arrow leaving it.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(c);
  p.drawRect(6, 5, 12, 22);
  p.setPen(QPen(c == kDarkGrey ? kDarkGrey : Qt::black, 2));
  // The shaft starts at 14, inside the door that reaches from 6 to 18, so the arrow seems to come
  // out of it. The two strokes below meet its tip at (27,16).
  p.drawLine(14, 16, 27, 16);
  p.drawLine(23, 12, 27, 16);
  p.drawLine(23, 20, 27, 16);
}

std::vector<Picture> ButtonSet(int id, const std::function<void(QPainter&, QColor)>& symbol, QColor colour) {
  std::vector<Picture> set;
  const ButtonState states[] = {ButtonState::Normal, ButtonState::Pressed, ButtonState::Disabled};
  // Runs parallel to states: id 1210 gives 1210 for normal, 3210 for pressed and 7210 for
  // disabled.
  const int offsets[] = {0, 2000, 6000};
  for (int i = 0; i < 3; ++i) {
    ButtonState state = states[i];
    // The lambda copies what it uses, because it is called after this function has returned and
    // references to the locals would dangle.
    set.push_back({QString::number(id + offsets[i]), 32, 32,
                   [=](QPainter& p, int w, int h) { ButtonFace(p, w, h, state, symbol, colour); }});
  }
  return set;
}

// Bitmap 100: the interface status picture with two lamp sockets at (3,26) and (12,26).
void StatusPicture(QPainter& p, int w, int h) {
  Bevel(p, QRect(0, 0, w, h), false);
  QFont f("Liberation Sans");
  f.setPixelSize(8);
  p.setFont(f);
  p.drawText(QRect(1, 3, w - 2, 10), Qt::AlignCenter, "Inter-");
  p.drawText(QRect(1, 12, w - 2, 10), Qt::AlignCenter, "face");
  for (int x : {3, 12}) {
    p.setPen(Qt::black);
    p.setBrush(QColor(64, 64, 64));
    // The outline adds a pixel each way, so a socket covers 9 by 12 pixels, the size of the lamp
    // pictures 101 and 102. The first spans columns 3 to 11 and the second 12 to 20, side by side.
    p.drawRect(x, 26, 8, 11);
  }
  p.setPen(Qt::black);
  // The boxes are wider than the sockets but centred on them: 1 + 12/2 = 7 is the middle of
  // columns 3 to 11, and 10 + 12/2 = 16 that of 12 to 20.
  p.drawText(QRect(1, 40, 12, 10), Qt::AlignCenter, "L");
  p.drawText(QRect(10, 40, 12, 10), Qt::AlignCenter, "R");
}

void Lamp(QPainter& p, int w, int h, QColor c) {
  // The black shows as a one-pixel frame, since the coloured area of a 9 by 12 lamp is 7 by 10.
  p.fillRect(0, 0, w, h, Qt::black);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRect(1, 1, w - 2, h - 2);
  // A brighter spot near the top left corner serves as a highlight.
  p.setBrush(c.lighter(160));
  p.drawRect(2, 2, 2, 3);
}

// Bitmap 120: the labels behind the poll rate (y 25) and the queue length (y 73).
void CounterLabels(QPainter& p, int w, int h) {
  Bevel(p, QRect(0, 0, w, h), false);
  QFont f("Liberation Sans");
  f.setPixelSize(8);
  p.setFont(f);
  p.drawText(QRect(0, 4, w, 10), Qt::AlignCenter, "Abfr.");
  p.drawText(QRect(0, 13, w, 10), Qt::AlignCenter, "pro s");
  p.drawText(QRect(0, 52, w, 10), Qt::AlignCenter, "Stell-");
  p.drawText(QRect(0, 61, w, 10), Qt::AlignCenter, "befehle");
  // Keeps a plain grey field of 14 rows under each label, rows 25 to 38 and 73 to 86, and spares
  // the bevel at the sides.
  p.fillRect(2, 25, w - 4, 14, kPanelGrey);
  p.fillRect(2, 73, w - 4, 14, kPanelGrey);
}

// The start picture: a title over a small track plan.
void StartPicture(QPainter& p, int w, int h, const QString& title, const QString& subtitle) {
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor(0, 0, 128));
  sky.setColorAt(1, QColor(0, 96, 160));
  p.fillRect(0, 0, w, h, sky);
  p.setPen(QPen(QColor(255, 255, 0), 3));
  // For 600 by 360 the main line lies at y 270. The second track leaves it at x 120, runs at y 210
  // from x 220 to 480 and joins it again at 580, well below the titles.
  const int y = h - 90;
  p.drawLine(20, y, w - 20, y);
  p.drawLine(120, y, 220, y - 60);
  p.drawLine(220, y - 60, w - 120, y - 60);
  p.drawLine(w - 120, y - 60, w - 20, y);
  p.setPen(Qt::white);
  QFont f("Liberation Sans");
  f.setPixelSize(34);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 30, w, 50), Qt::AlignCenter, title);
  f.setPixelSize(16);
  f.setBold(false);
  // The painter holds its own copy of the font, so the changed size takes effect with this second
  // call.
  p.setFont(f);
  p.drawText(QRect(0, 80, w, 30), Qt::AlignCenter, subtitle);
}

// The little figure that appears on the start picture for a right click.
void Figure(QPainter& p, int w, int h) {
  p.fillRect(0, 0, w, h, QColor(0, 48, 144));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(255, 204, 153));
  p.drawEllipse(QRect(7, 2, 9, 9));
  p.setBrush(QColor(0, 0, 160));
  p.drawRect(6, 11, 11, 11);
  p.setBrush(QColor(255, 0, 0));
  // Drawn after the head so that it covers its top.
  p.drawRect(5, 1, 13, 3);  // the cap
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(9, 22, 8, 30);
  p.drawLine(14, 22, 15, 30);
}

void ProgramIcon(QPainter& p, int w, int h, QColor body, bool signal) {
  p.fillRect(0, 0, w, h, Qt::transparent);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(224, 224, 224));
  // At 32 by 32 the outlined box spans pixels 1 to 30, which leaves a margin of one pixel all
  // round.
  p.drawRoundedRect(QRect(1, 1, w - 3, h - 3), 4, 4);
  p.setPen(QPen(body, 3));
  p.drawLine(4, h - 9, w - 5, h - 9);
  p.drawLine(10, h - 9, 22, h - 20);
  p.drawLine(22, h - 20, w - 5, h - 20);
  if (signal) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawRect(5, 4, 6, 12);
    p.setBrush(Qt::red);
    p.drawEllipse(QRect(6, 5, 4, 4));
    p.setBrush(Qt::green);
    p.drawEllipse(QRect(6, 10, 4, 4));
  }
}

std::vector<Picture> LinkPictures() {
  return {
      {"100", 32, 64, StatusPicture},
      {"101", 9, 12, [](QPainter& p, int w, int h) { Lamp(p, w, h, QColor(0, 200, 0)); }},
      {"102", 9, 12, [](QPainter& p, int w, int h) { Lamp(p, w, h, QColor(255, 200, 0)); }},
  };
}

std::vector<Picture> ModulePictures(const QString& module) {
  std::vector<Picture> all = LinkPictures();
  auto add = [&all](std::vector<Picture> more) { all.insert(all.end(), more.begin(), more.end()); };
  add(ButtonSet(1210, StopSymbol, QColor(220, 0, 0)));
  add(ButtonSet(1211, GoSymbol, QColor(0, 180, 0)));
  // Another name would get just the shared pictures; main refuses such names before it calls this.
  if (module == "taviro") {
    add({{"120", 32, 94, CounterLabels},
         {"1000", 600, 360,
          [](QPainter& p, int w, int h) {
            StartPicture(p, w, h, "Gleisbildstellwerk", "f\u00fcr M\u00e4rklin-Digital");
          }},
         {"999", 23, 31, Figure},
         {"TAVICON1", 32, 32,
          [](QPainter& p, int w, int h) { ProgramIcon(p, w, h, QColor(0, 0, 160), true); }},
         {"TAVICON3", 32, 32,
          [](QPainter& p, int w, int h) { ProgramIcon(p, w, h, QColor(160, 0, 0), true); }}});
  } else if (module == "morant") {
    add(ButtonSet(1203, LocoChoiceSymbol, QColor(0, 0, 200)));
    add(ButtonSet(1204, ExitSymbol, QColor(160, 96, 0)));
    add({{"1000", 600, 360,
          [](QPainter& p, int w, int h) {
            StartPicture(p, w, h, "Loksteuerung", "f\u00fcr M\u00e4rklin-Digital");
          }},
         {"998", 23, 31, Figure},
         {"999", 23, 31, Figure}});
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin when constructed.
  // "offscreen" lets the tool run on a build machine without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts need the application
  // Checked after the application is built, because Qt removes the options it knows from argc and
  // argv.
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: bitmap-maker <Modul> <Ausgabeordner>\n");
    return 2;
  }
  const QString module = QString::fromLocal8Bit(argv[1]);
  const QDir out(QString::fromLocal8Bit(argv[2]));
  // Creates missing parent folders and also succeeds when the folder is there already, so a
  // repeated build passes.
  if (!QDir().mkpath(out.filePath("bitmaps"))) {
    std::fprintf(stderr, "Ordner %s kann nicht angelegt werden\n", argv[2]);
    return 1;
  }
  // Wrong arguments end with 2, failures to create or write files with 1.
  if (module != "taviro" && module != "morant") {
    std::fprintf(stderr, "Unbekanntes Modul %s\n", argv[1]);
    return 2;
  }
  const std::vector<Picture> pictures = ModulePictures(module);
  QString qrc;
  QTextStream list(&qrc);
  list << "<RCC>\n  <qresource prefix=\"/" << module << "/bitmaps\">\n";
  for (const Picture& picture : pictures) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the fill makes the places a picture leaves unpainted
    // white.
    image.fill(Qt::white);
    {
      // The block ends the painter's life, and with it the painting, before the image is saved.
      QPainter painter(&image);
      picture.paint(painter, picture.width, picture.height);
    }
    const QString file = out.filePath("bitmaps/" + picture.name + ".png");
    // Stops at the first failure, before the resource list is written, so a new list does not name
    // pictures that were not saved.
    if (!image.save(file, "PNG")) {
      std::fprintf(stderr, "%s kann nicht geschrieben werden\n", qPrintable(file));
      return 1;
    }
    // The path is relative to the list's own folder, and the alias drops "bitmaps/" because the
    // prefix has it: picture 100 of taviro becomes ":/taviro/bitmaps/100.png".
    list << "    <file alias=\"" << picture.name << ".png\">bitmaps/" << picture.name << ".png</file>\n";
  }
  list << "  </qresource>\n</RCC>\n";
  // qrc is read next, so text still held by the stream has to be in it by now.
  list.flush();
  QFile qrcFile(out.filePath(module + "_bitmaps.qrc"));
  if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrcFile.write(qrc.toUtf8()) < 0) {
    std::fprintf(stderr, "Ressourcenliste kann nicht geschrieben werden\n");
    return 1;
  }
  return 0;
}
