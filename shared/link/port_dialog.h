#pragma once
// The port dialog "COM_DIALOG" as the link sees it: a service the GUI registers,
// so the link itself never touches a window and tests can answer it from a script.
#include <array>
#include <cstdint>

#include <QString>

namespace comlink {

// The states of the five radio buttons: word 0 "keine", words 1 to 4 COM1 to COM4.
using PortDialogRecord = std::array<uint16_t, 5>;

class PortDialog {
 public:
  virtual ~PortDialog() = default;
  // Shows the dialog with the buttons of record preset; on OK writes the final
  // states back into record. Returns IDOK or IDCANCEL (platform/ui.h).
  // parent is the owner window (a QWidget*), or nullptr.
  virtual int Run(void* parent, PortDialogRecord& record, const QString& helpFile, uint32_t helpContext) = 0;
  // After OK: the chosen port was mapped to another device or speed in the dialog.
  virtual bool MappingChanged() const { return false; }
};

// The registered dialog; nullptr while none is registered (headless runs), in
// which case the link treats every port question as cancelled.
PortDialog* CurrentPortDialog();
void SetPortDialog(PortDialog* dialog);

// The record with only the button of port set (0 "keine" .. 4 COM4); other
// values set no button.
PortDialogRecord RecordForPort(int port);
// The port whose button is set, 0 when none (or "keine") is set.
int PortFromRecord(const PortDialogRecord& record);

}  // namespace comlink
