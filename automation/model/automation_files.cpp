/*
 * Keeps the names of the active files in step with one shared command list. Loading hands a name
 * object to the reader, and the address of that same object later picks out the commands to
 * remove.
 */
#include "automation/model/automation_files.h"

#include <algorithm>

#include "automation/model/command_reader.h"
#include "elements/solenoid/address_directory.h"

namespace taviro {

bool AutomationFiles::IsActive(const QString& fileName) const {
  return std::any_of(names_.begin(), names_.end(),
                     [&](const std::shared_ptr<const QString>& name) { return *name == fileName; });
}

int AutomationFiles::Activate(const QString& fileName, bool quiet) {
  // A fresh object for each activation: the same file activated twice has two identities, and
  // deactivating one entry leaves the commands of the other.
  auto name = std::make_shared<const QString>(fileName);
  const int count =
      LoadCommandFile(name, commands_, quiet, CurrentAddressDirectory(), environment_.maxMagAdr);
  if (count > 0) names_.push_back(std::move(name));
  return count;
}

void AutomationFiles::Deactivate(int index) {
  if (index < 0 || index >= Count()) return;
  // The pointer must be taken before the erase, after which this index would mean the next file.
  commands_.RemoveCommandsOfFile(names_[static_cast<size_t>(index)].get());
  names_.erase(names_.begin() + index);
}

QStringList AutomationFiles::Names() const {
  QStringList names;
  for (const auto& name : names_)
    names << *name;
  return names;
}

void AutomationFiles::AutomationPass(const FeedbackRegistry* feedback, bool contactsChanged) {
  if (commands_.Size() == 0) return;
  const AddressDirectory& directory = CurrentAddressDirectory();
  commands_.AutomationPass(PassState::Take(feedback, contactsChanged, directory, directory.LastSwitched()),
                           environment_);
}

}  // namespace taviro
