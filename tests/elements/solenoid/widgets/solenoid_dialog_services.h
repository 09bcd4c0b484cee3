#pragma once
// What the dialogs of the solenoid articles reach for while a test shows them: the
// message boxes, the switch queue and the address directory, installed around each
// test function.
#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/switch_queue.h"
#include "tests/support/dialog_items.h"

namespace dialogitems {

class SolenoidDialogServices {
 public:
  void Install() {
    ui.Install();
    taviro::SetCurrentSwitchQueue(&queue);
    taviro::SetCurrentAddressDirectory(&directory);
  }
  void Remove() {
    taviro::SetCurrentAddressDirectory(nullptr);
    taviro::SetCurrentSwitchQueue(nullptr);
    ui.Remove();
  }

  CaseUi ui;
  taviro::SwitchQueue queue;
  taviro::AddressDirectory directory;
};

}  // namespace dialogitems
