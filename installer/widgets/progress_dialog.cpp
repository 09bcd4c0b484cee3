/*
 * Gives a running installation its window: text, bar, pauses and the question for another
 * directory. The installation runs in the same thread and calls in here, so clicks are handled
 * only while PauseAndCheckCancel() or the problem dialog runs an event loop. "Abbrechen" and
 * reject() merely set a flag, which PauseAndCheckCancel() returns.
 */
#include "installer/widgets/progress_dialog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "installer/widgets/problem_dialog.h"
#include "installer/widgets/train_bar.h"

namespace installer {

ProgressDialog::ProgressDialog(const QImage& barBitmap, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("id200"));
  setWindowTitle(QStringLiteral("Installation"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("id201"));
  text_->setMinimumWidth(420);
  text_->setWordWrap(true);
  layout->addWidget(text_);
  bar_ = new TrainBar(this);
  bar_->SetBitmap(barBitmap);
  layout->addWidget(bar_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel_->setObjectName(QStringLiteral("id2"));
  // Otherwise Enter could press this button and cancel the installation.
  cancel_->setAutoDefault(false);
  row->addWidget(cancel_);
  row->addStretch();
  layout->addLayout(row);
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

void ProgressDialog::ShowText(const QString& text) {
  text_->setText(text);
}

void ProgressDialog::ShowPercent(int percent) {
  bar_->SetPercent(percent);
  // Paints at once; an update() alone would wait for the next event loop.
  bar_->repaint();
}

bool ProgressDialog::PauseAndCheckCancel() {
  if (pauseMs_ > 0) {
    QEventLoop loop;
    QTimer::singleShot(pauseMs_, &loop, &QEventLoop::quit);
    loop.exec();
  } else {
    QCoreApplication::processEvents();
  }
  return cancelled_;
}

std::optional<QString> ProgressDialog::AskOtherDirectory(const QString& text, const QString& directory) {
  ProblemDialog problem(text, directory, this);
  // No value means giving up, which differs from an empty string accepted with "&Ok".
  if (problem.exec() != QDialog::Accepted) return std::nullopt;
  return problem.Directory();
}

// The base method is not called because it would hide the window while the installation goes on.
void ProgressDialog::reject() {
  cancelled_ = true;  // the same as "Abbrechen": noticed after the step
}

}  // namespace installer
