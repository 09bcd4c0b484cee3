// Writes the demonstration page: make_demo_page OUTPUT.tvr
#include <cstdio>

#include <QCoreApplication>

#include "diagrams/demo/demo_page.h"

// The exit status is 2 for a wrong argument count, 1 when the page could not be written, with the
// message on stderr, and 0 otherwise.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "Aufruf: make_demo_page DATEI.tvr\n");
    return 2;
  }
  const QString error = taviro::demo::WriteDemoPage(args[1]);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
