/*
 * Builds a fixed-size, non-modal window with a bold title and version between two icons, leaving
 * its lower part free for the train.
 */
#include "signalbox/frame/about_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

#include "platform/bitmap_resources.h"
#include "platform/gdi.h"

namespace taviro {

namespace {

// The label belongs to parent, which deletes it.
QLabel* Icon(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setPixmap(QPixmap::fromImage(platform::LoadBitmapResource(QStringLiteral("taviro"), name)));
  label->setFixedSize(32, 32);
  return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("INFO_TAVIRO");
  setWindowTitle(QStringLiteral("Info über Gleisbildstellwerk"));
  // Closing destroys the box, so it must be created with new, as the frame does, and not used
  // after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 16, 16, 16);
  auto* title = new QLabel(QStringLiteral("Gleisbildstellwerk für Märklin-Digital"), this);
  QFont font = title->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel(QStringLiteral("Version 1.2"), this);
  version->setAlignment(Qt::AlignCenter);
  grid->addWidget(Icon(QStringLiteral("TAVICON1"), this), 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(title, 0, 1);
  grid->addWidget(version, 1, 1);
  grid->addWidget(Icon(QStringLiteral("TAVICON3"), this), 0, 2, 2, 1, Qt::AlignTop);
  // Room for the train (58 pixels high) along the bottom.
  grid->setRowMinimumHeight(2, 76);
  // The title column takes the spare width, which holds the icon columns at the left and right
  // edges.
  grid->setColumnStretch(1, 1);
  setFixedSize(460, 190);
}

}  // namespace taviro
