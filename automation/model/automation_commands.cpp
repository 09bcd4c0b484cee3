/*
 * Decides which commands fire and carries out what they order. CommandList::AutomationPass drives
 * the work: it puts the conditions of a command to a PassState snapshot, gathers in one flag
 * whether something changed, and then runs the actions in list order. Switching goes to the
 * article registered for an address, messages and beeps go to the current Ui, and a halt goes to
 * the callback in the environment. An action can lead back into the program, so the pass compares
 * the generation counter that the list's changing methods raise.
 */
#include "automation/model/automation_commands.h"

#include <QStringDecoder>

#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/solenoid_article.h"
#include "platform/clock.h"
#include "platform/codepages.h"
#include "platform/ui.h"

namespace taviro {

PassState PassState::Take(const FeedbackRegistry* feedback, bool contactsChanged,
                          const AddressDirectory& directory, const SolenoidArticle* lastSwitched) {
  PassState state;
  state.directory = &directory;
  state.lastSwitched = lastSwitched;
  // Without a registry both tables stay zero: no contact is set or changed, but article conditions
  // still work through the directory.
  if (feedback == nullptr) return state;
  // Modules and contacts count from 1, so the slots for number 0 keep their zero.
  for (uint8_t d = 1; d <= kHighestModule; ++d) {
    for (uint8_t c = 1; c <= kHighestContact; ++c) {
      const int i = Index(d, c);
      state.current[i] = feedback->Current(d, c) ? 1 : 0;
      if (contactsChanged) state.changed[i] = feedback->Changed(d, c) ? 1 : 0;
    }
  }
  return state;
}

ContactCondition::ContactCondition(uint8_t decoder, uint8_t contact, bool negated)
    : decoder(decoder), contact(contact) {
  this->negated = negated;
}

bool ContactCondition::Evaluate(bool& changed, const PassState& state) const {
  // The range test comes before the negation, so a number outside the table fails the condition
  // whether negated or not.
  if (decoder >= kContactDecoders || contact >= kContactsPerDecoder) return false;
  const int i = PassState::Index(decoder, contact);
  // The flag is raised here but never cleared, so that it gathers over all conditions of one
  // command.
  if (state.changed[i]) changed = true;
  return (state.current[i] != 0) != negated;
}

ArticleCondition::ArticleCondition(uint16_t address, uint8_t position, bool negated)
    : address(address), position(position) {
  this->negated = negated;
}

bool ArticleCondition::Evaluate(bool& changed, const PassState& state) const {
  if (state.directory == nullptr) return false;
  // The first article of the address that has just been switched, else the first one.
  const std::vector<SolenoidArticle*>& list = state.directory->List(address);
  if (list.empty()) return false;
  SolenoidArticle* article = list.front();
  bool switched = false;
  for (SolenoidArticle* candidate : list) {
    if (candidate == state.lastSwitched) {
      article = candidate;
      switched = true;
      break;
    }
  }
  // Being switched counts as the change, whatever position the article had before.
  if (switched) changed = true;
  return article->IsInPosition(address, position) != negated;
}

SwitchAction::SwitchAction(uint16_t address, uint8_t position, uint32_t delay)
    : address(address), position(position), delay(delay) {}

void SwitchAction::Execute(const AutomationEnvironment& environment) {
  if (address == 0 || address > environment.maxMagAdr) return;
  SolenoidArticle* article = FindByAddress(address);
  // The article is looked up at each firing, not kept from the reading, so an address that has
  // none by now is skipped.
  if (article == nullptr) return;
  // Route locks do not hold the automation back.
  article->SetPosition(address, position, platform::GetTickCount() + delay, true);
}

MessageAction::MessageAction(QByteArray text) : text(std::move(text)) {}

QString MessageAction::Text() const {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8(text);
  // One invalid sequence is enough to have the whole text read as ANSI; plain ASCII comes out of
  // the first branch.
  if (!utf8.hasError()) return decoded;
  return platform::AnsiToUnicode(text);
}

void MessageAction::Execute(const AutomationEnvironment& environment) {
  if (showing) return;
  showing = true;
  platform::CurrentUi().Beep(0);
  // The box runs its own loop: the layout goes on, and passes entered meanwhile skip
  // this action instead of stacking boxes.
  platform::CurrentUi().MessageBox(Text(), environment.title, platform::MB_OK | platform::MB_ICONINFORMATION);
  showing = false;
}

void HaltAction::Execute(const AutomationEnvironment& environment) {
  platform::CurrentUi().Beep(0);
  if (environment.halt) environment.halt();
}

void CommandList::Append(std::unique_ptr<AutomationCommand> command) {
  commands_.push_back(std::move(command));
  ++generation_;
}

int CommandList::RemoveCommandsOfFile(const QString* fileName) {
  const auto before = commands_.size();
  std::erase_if(commands_, [fileName](const std::shared_ptr<AutomationCommand>& command) {
    return command->fileName.get() == fileName;
  });
  const int removed = static_cast<int>(before - commands_.size());
  // A call that matches nothing leaves the counter alone and so does not end a pass under way.
  if (removed > 0) ++generation_;
  return removed;
}

void CommandList::Clear() {
  commands_.clear();
  ++generation_;
}

void CommandList::AutomationPass(const PassState& state, const AutomationEnvironment& environment) {
  const uint64_t generation = generation_;
  for (size_t i = 0; i < commands_.size(); ++i) {
    const AutomationCommand& command = *commands_[i];
    bool changed = false;
    bool holds = true;
    for (const auto& condition : command.conditions) {
      if (!condition->Evaluate(changed, state)) {
        holds = false;
        // Later conditions need not be asked: what they would add to changed is not used once one
        // condition fails.
        break;
      }
    }
    if (!holds || !changed) continue;
    // A message box lets the user deactivate the file meanwhile: the command stays
    // alive until its actions are done, and a changed list ends this pass.
    const std::shared_ptr<AutomationCommand> keep = commands_[i];
    for (const auto& action : keep->actions) {
      action->Execute(environment);
      // This must come before commands_ is read again, because i may no longer fit the list. The
      // command's remaining actions are dropped too: if its file goes while its message is open, a
      // switching action after it does not run.
      if (generation_ != generation) return;
    }
  }
}

}  // namespace taviro
