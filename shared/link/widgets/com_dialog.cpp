#include "shared/link/widgets/com_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui.h"

namespace comlink {

ComDialog::ComDialog(const PortDialogRecord& record, QString helpFile, uint32_t helpContext, QWidget* parent)
    : QDialog(parent), helpFile_(std::move(helpFile)), helpContext_(helpContext) {
  setObjectName(QStringLiteral("COM_DIALOG"));
  setWindowTitle(QStringLiteral("Anschluß für Märklin-Interface"));

  auto* group = new QGroupBox(QStringLiteral("Serielle Schnittstelle"), this);
  group->setObjectName(QStringLiteral("idGroup"));
  auto* groupLayout = new QVBoxLayout(group);
  static const char* const kTexts[5] = {"keine", "COM1", "COM2", "COM3", "COM4"};
  for (int i = 0; i < 5; ++i) {
    buttons_[i] = new QRadioButton(QString::fromLatin1(kTexts[i]), group);
    buttons_[i]->setObjectName(QStringLiteral("id%1").arg(102 + i));
    buttons_[i]->setChecked(record[static_cast<size_t>(i)] != 0);
    groupLayout->addWidget(buttons_[i]);
  }

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("id2"));
  auto* help = new QPushButton(QStringLiteral("Hilfe"), this);
  help->setObjectName(QStringLiteral("id998"));
  help->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { platform::CurrentUi().ShowHelp(helpFile_, helpContext_); });

  auto* buttonColumn = new QVBoxLayout;
  buttonColumn->addWidget(ok);
  buttonColumn->addWidget(cancel);
  buttonColumn->addWidget(help);
  buttonColumn->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttonColumn);
}

PortDialogRecord ComDialog::Record() const {
  PortDialogRecord record{};
  for (int i = 0; i < 5; ++i)
    record[static_cast<size_t>(i)] = buttons_[i]->isChecked() ? 1 : 0;
  return record;
}

int WidgetPortDialog::Run(void* parent, PortDialogRecord& record, const QString& helpFile,
                          uint32_t helpContext) {
  ComDialog dialog(record, helpFile, helpContext, static_cast<QWidget*>(parent));
  if (dialog.exec() != QDialog::Accepted) return platform::IDCANCEL;
  record = dialog.Record();
  return platform::IDOK;
}

void InstallWidgetPortDialog() {
  static WidgetPortDialog dialog;
  SetPortDialog(&dialog);
}

}  // namespace comlink
