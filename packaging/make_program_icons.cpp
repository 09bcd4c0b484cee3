// Writes the desktop icons of the two programs: the signal box's own program icon
// and the loco control's first vehicle icon, each at 32 and at 64 pixels.
//   make_program_icons TAVICON1.png OUTDIR
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "libs/locoicons/piktora.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fputs("Aufruf: make_program_icons TAVICON.png AUSGABEORDNER\n", stderr);
    return 2;
  }
  const QImage taviro(QString::fromLocal8Bit(argv[1]));
  const PIKTORA_HICON handle = LOADPIKTORA(false, 1, nullptr);
  if (taviro.isNull() || !handle) {
    std::fputs("Programmsymbole nicht gefunden\n", stderr);
    return 1;
  }
  const QImage morant = piktora::IconImage(handle);
  const QString out = QString::fromLocal8Bit(argv[2]);
  for (const int size : {32, 64}) {
    const QString dir = QStringLiteral("%1/%2x%2").arg(out).arg(size);
    QDir().mkpath(dir);
    // Pixel art: doubled without smoothing.
    if (!taviro.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation).save(dir + "/taviro.png") ||
        !morant.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation).save(dir + "/morant.png")) {
      std::fputs("Programmsymbole konnten nicht geschrieben werden\n", stderr);
      return 1;
    }
  }
  return 0;
}
