/*
 * Lets the user pick one of four COM ports or none, and edit which device and speed each port
 * stands for. The dialog works on its own copy of the mappings, loaded in the constructor.
 * ShowMappingOf moves values between that copy and the two input fields whenever another button is
 * chosen, and accept checks the visible fields, then writes out the mappings that differ.
 * WidgetPortDialog runs it modally and passes the button states and the change flag back to its
 * caller.
 */
#include "shared/link/widgets/com_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
  auto* grid = new QFormLayout;
  groupLayout->addLayout(grid);
  for (int i = 0; i < 5; ++i) {
    buttons_[i] = new QRadioButton(QString::fromLatin1(kTexts[i]), group);
    buttons_[i]->setObjectName(QStringLiteral("id%1").arg(102 + i));
    // Preset before the signal is connected: ShowMappingOf uses device_ and speed_, which are only
    // created further down.
    buttons_[i]->setChecked(record[static_cast<size_t>(i)] != 0);
    if (i > 0) mappings_[i] = platform::MappingForPort(QStringLiteral("COM%1").arg(i).toStdString());
    labels_[i] = new QLabel(MappingLabel(i), group);
    labels_[i]->setObjectName(QStringLiteral("idMapping%1").arg(i));
    grid->addRow(buttons_[i], labels_[i]);
    // A change of choice toggles two buttons, one off and one on; only the one going on switches
    // the fields.
    connect(buttons_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) ShowMappingOf(i);
    });
  }

  // The device of the chosen port: what this machine offers, or typed by hand.
  auto* mapping = new QGroupBox(QStringLiteral("Zuordnung der gewählten Schnittstelle"), this);
  auto* form = new QFormLayout(mapping);
  device_ = new QComboBox(mapping);
  device_->setObjectName(QStringLiteral("idDevice"));
  device_->setEditable(true);
  device_->setMinimumContentsLength(36);
  for (const std::string& found : platform::DetectSerialDevices())
    device_->addItem(QString::fromLocal8Bit(found.c_str()));
  device_->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0 oder tcp:RECHNER:PORT"));
  speed_ = new QComboBox(mapping);
  speed_->setObjectName(QStringLiteral("idSpeed"));
  // The number is stored as item data, so reading and finding a speed doesn't depend on the text
  // shown, which for 2400 is longer.
  for (int baud : {2400, 4800, 9600, 19200, 38400, 57600, 115200})
    speed_->addItem(baud == 2400 ? QStringLiteral("2400 (Märklin-Interface)") : QString::number(baud), baud);
  form->addRow(QStringLiteral("&Gerät:"), device_);
  form->addRow(QStringLiteral("&Baudrate:"), speed_);
  groupLayout->addWidget(mapping);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("id2"));
  auto* help = new QPushButton(QStringLiteral("Hilfe"), this);
  help->setObjectName(QStringLiteral("id998"));
  // Otherwise Hilfe would become the default button when focused, and Enter would open the help
  // instead of confirming.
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
  // The presets triggered no ShowMappingOf, so the fields are filled for the initial port here.
  ShowMappingOf(CheckedPort());
}

int ComDialog::CheckedPort() const {
  for (int i = 0; i < 5; ++i)
    if (buttons_[i]->isChecked()) return i;
  // No button checked counts as "keine".
  return 0;
}

QString ComDialog::MappingLabel(int port) const {
  if (port == 0) return QString();
  const platform::PortMapping& m = mappings_[static_cast<size_t>(port)];
  QString text = QString::fromLocal8Bit(m.device.c_str());
  // A rate of 0 means none is given, so only the device is shown; with 9600 the label ends in ",
  // 9600 Baud".
  if (m.baudRate != 0) text += QStringLiteral(", %1 Baud").arg(m.baudRate);
  return text;
}

// Keeps what was typed for the port shown so far and shows the mapping of port.
void ComDialog::ShowMappingOf(int port) {
  // "keine" has no mapping, so there is nothing to keep when leaving it.
  if (shownPort_ > 0) {
    platform::PortMapping typed;
    const QString text = device_->currentText().trimmed();
    const int baud = speed_->currentData().toInt();
    // The speed is appended only when it isn't 2400: "/dev/ttyUSB0" at 9600 becomes
    // "/dev/ttyUSB0,9600", at 2400 it stays as typed.
    const QString full = baud == 2400 ? text : text + QStringLiteral(",%1").arg(baud);
    // Text that doesn't parse is not taken over; the port keeps its previous mapping, and the
    // label below shows that one.
    if (platform::ParsePortMapping(full.toStdString(), typed))
      mappings_[static_cast<size_t>(shownPort_)] = typed;
    labels_[shownPort_]->setText(MappingLabel(shownPort_));
  }
  // Set only after the old port's values are stored, since the block above still needs the old
  // number.
  shownPort_ = port;
  device_->setEnabled(port > 0);
  speed_->setEnabled(port > 0);
  if (port == 0) return;
  const platform::PortMapping& m = mappings_[static_cast<size_t>(port)];
  device_->setEditText(QString::fromLocal8Bit(m.device.c_str()));
  // A mapping without a rate is shown as 2400, matching the text form, where 2400 is left out.
  const int index = speed_->findData(m.baudRate == 0 ? 2400 : static_cast<int>(m.baudRate));
  speed_->setCurrentIndex(index < 0 ? 0 : index);
}

// Each early return skips QDialog::accept, so the dialog stays open for a correction.
void ComDialog::accept() {
  const int port = CheckedPort();
  // The visible fields reach mappings_ only when the choice changes, so those of the chosen port
  // must be fetched here. This comes before the first write: a device that is refused leaves every
  // stored mapping untouched. With "keine" chosen there is nothing to check.
  if (port > 0) {
    platform::PortMapping typed;
    const QString text = device_->currentText().trimmed();
    const int baud = speed_->currentData().toInt();
    const QString full = baud == 2400 ? text : text + QStringLiteral(",%1").arg(baud);
    if (!platform::ParsePortMapping(full.toStdString(), typed)) {
      platform::CurrentUi().MessageBox(
          QStringLiteral("„%1“ ist kein Gerät.\n\rEine Schnittstelle wird einem Gerät (zum Beispiel "
                         "/dev/ttyUSB0) oder einer Netzadresse (tcp:RECHNER:PORT) zugeordnet.")
              .arg(text),
          windowTitle(), platform::MB_OK | platform::MB_ICONINFORMATION);
      return;
    }
    mappings_[static_cast<size_t>(port)] = typed;
  }
  // What changed is written; the port chosen tells the link whether to open anew.
  for (int i = 1; i < 5; ++i) {
    const std::string name = QStringLiteral("COM%1").arg(i).toStdString();
    // Compared with what is stored now, so untouched ports are not written again.
    const platform::PortMapping before = platform::MappingForPort(name);
    const platform::PortMapping& now = mappings_[static_cast<size_t>(i)];
    if (before.device == now.device && before.baudRate == now.baudRate) continue;
    if (!platform::SetPortMapping(name, now)) {
      platform::CurrentUi().MessageBox(QStringLiteral("WIN.INI kann nicht geschrieben werden."),
                                       windowTitle(), platform::MB_OK | platform::MB_ICONINFORMATION);
      return;
    }
    // Only the chosen port counts: with COM1 chosen and COM2 remapped, the new mapping is written
    // but the flag is not set.
    if (i == port) mappingChanged_ = true;
  }
  QDialog::accept();
}

PortDialogRecord ComDialog::Record() const {
  PortDialogRecord record{};
  for (int i = 0; i < 5; ++i)
    record[static_cast<size_t>(i)] = buttons_[i]->isChecked() ? 1 : 0;
  return record;
}

int WidgetPortDialog::Run(void* parent, PortDialogRecord& record, const QString& helpFile,
                          uint32_t helpContext) {
  // Cleared first, so that a cancelled run doesn't report the change of an earlier one.
  mappingChanged_ = false;
  ComDialog dialog(record, helpFile, helpContext, static_cast<QWidget*>(parent));
  // On cancel the caller's record keeps its old contents.
  if (dialog.exec() != QDialog::Accepted) return platform::IDCANCEL;
  record = dialog.Record();
  mappingChanged_ = dialog.MappingChanged();
  return platform::IDOK;
}

void InstallWidgetPortDialog() {
  // Static because SetPortDialog keeps only the address; the object must outlive this call.
  // Further calls register the same one.
  static WidgetPortDialog dialog;
  SetPortDialog(&dialog);
}

}  // namespace comlink
