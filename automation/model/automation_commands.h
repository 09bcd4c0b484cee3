#pragma once
// The objects a command file is read into: a command holds the conditions that
// must all hold and the actions carried out when they do. A command fires on a
// change, not on a state: when every condition holds and at least one of them has
// just changed (a contact in the last poll, an article whose command was just sent).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "elements/feedback/feedback_registry.h"

namespace taviro {

class AddressDirectory;
class SolenoidArticle;

// What the conditions of one pass read, taken when the pass begins: a pass entered
// again while a message box of an outer pass is open polls anew, and the outer pass
// must still see the change it started for.
struct PassState {
  std::array<uint8_t, kContactTableSize> current{};
  std::array<uint8_t, kContactTableSize> changed{};
  // Compared, never followed: the element may be gone when an outer pass goes on.
  const SolenoidArticle* lastSwitched = nullptr;
  const AddressDirectory* directory = nullptr;

  static int Index(uint8_t decoder, uint8_t contact) { return decoder * kContactsPerDecoder + contact; }
  // contactsChanged false: the last poll brought no change (or did not read at all),
  // so no contact counts as changed whatever the registry still remembers.
  static PassState Take(const FeedbackRegistry* feedback, bool contactsChanged,
                        const AddressDirectory& directory, const SolenoidArticle* lastSwitched);
};

// What the actions need of the program.
struct AutomationEnvironment {
  int maxMagAdr = 256;
  QString title = QStringLiteral("Gleisbildstellwerk");
  // Broadcasts the emergency stop to both programs.
  std::function<void()> halt;
};

class Condition {
 public:
  virtual ~Condition() = default;
  // Whether the condition holds; changed becomes true when it has just changed.
  virtual bool Evaluate(bool& changed, const PassState& state) const = 0;
  bool negated = false;
};

class ContactCondition : public Condition {
 public:
  ContactCondition(uint8_t decoder, uint8_t contact, bool negated);
  bool Evaluate(bool& changed, const PassState& state) const override;
  uint8_t decoder;
  uint8_t contact;
};

class ArticleCondition : public Condition {
 public:
  ArticleCondition(uint16_t address, uint8_t position, bool negated);
  bool Evaluate(bool& changed, const PassState& state) const override;
  uint16_t address;
  uint8_t position;
};

class Action {
 public:
  virtual ~Action() = default;
  virtual void Execute(const AutomationEnvironment& environment) = 0;
};

class SwitchAction : public Action {
 public:
  SwitchAction(uint16_t address, uint8_t position, uint32_t delay);
  void Execute(const AutomationEnvironment& environment) override;
  uint16_t address;
  uint8_t position;
  uint32_t delay;  // milliseconds after the firing
};

class MessageAction : public Action {
 public:
  explicit MessageAction(QByteArray text);
  // Beeps and shows the text; while its box is open, firing again shows nothing.
  void Execute(const AutomationEnvironment& environment) override;
  // The text for the screen: files written here are UTF-8, older ones ANSI.
  QString Text() const;
  QByteArray text;  // at most 255 bytes
  bool showing = false;
};

class HaltAction : public Action {
 public:
  void Execute(const AutomationEnvironment& environment) override;
};

struct AutomationCommand {
  // The active file's name object; commands of one file share it (compared by identity).
  std::shared_ptr<const QString> fileName;
  std::vector<std::unique_ptr<Condition>> conditions;
  std::vector<std::unique_ptr<Action>> actions;
};

// The commands of all active files, file after file in the order of activation.
// Every change counts a generation, so that a pass running around a message box
// notices that the list it walks was changed under it.
class CommandList {
 public:
  void Append(std::unique_ptr<AutomationCommand> command);
  // Deletes every command of that very name object, keeping the order of the others;
  // returns how many went.
  int RemoveCommandsOfFile(const QString* fileName);
  void Clear();
  size_t Size() const { return commands_.size(); }
  const AutomationCommand& At(size_t i) const { return *commands_[i]; }
  uint64_t Generation() const { return generation_; }

  // The automation pass: every command in list order; a command whose conditions
  // all hold, one of them just changed, carries out its actions in order.
  void AutomationPass(const PassState& state, const AutomationEnvironment& environment);

 private:
  std::vector<std::shared_ptr<AutomationCommand>> commands_;
  uint64_t generation_ = 0;
};

}  // namespace taviro
