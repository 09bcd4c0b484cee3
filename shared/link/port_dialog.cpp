/*
 * Keeps the one registered dialog as a plain pointer it doesn't own, and converts between a port
 * number and the five button words.
 */
#include "shared/link/port_dialog.h"

namespace comlink {
namespace {
PortDialog* g_dialog = nullptr;
}  // namespace

PortDialog* CurrentPortDialog() {
  return g_dialog;
}

void SetPortDialog(PortDialog* dialog) {
  g_dialog = dialog;
}

PortDialogRecord RecordForPort(int port) {
  PortDialogRecord record{};
  if (port >= 0 && port <= 4) record[static_cast<size_t>(port)] = 1;
  return record;
}

int PortFromRecord(const PortDialogRecord& record) {
  // Starts at 1, so "keine" and an empty record both give 0.
  for (size_t i = 1; i < record.size(); ++i) {
    if (record[i] != 0) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace comlink
