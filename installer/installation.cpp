/*
 * Carries out an installation script against a chosen folder while a view shows texts and progress
 * and may cancel. Validate comes first; Run then resolves the target again, makes the folder,
 * renames, copies to the target and the system directory, renames again, builds the menu group and
 * offers the INI changes. target_, step_ and total_ belong to one run: Run sets them before its
 * steps read them, and a redirected copy changes target_ for all that follows. A failure or a
 * cancel ends the sequence, and Run closes with one message for the outcome.
 */
#include "installer/installation.h"

#include <cstdio>

#include <QDir>
#include <QFileInfo>

#include "installer/expand.h"
#include "installer/paths.h"
#include "installer/strings.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace installer {
namespace {

QString Fill(int id, const QString& a) {
  return LoadString(id).replace(QStringLiteral("%s"), a);
}

QString Fill(int id, const QString& a, const QString& b) {
  QString text = LoadString(id);
  const qsizetype first = text.indexOf(QStringLiteral("%s"));
  if (first < 0) return text;
  text.replace(first, 2, a);
  // The search goes on behind the inserted text, so a "%s" that is part of a is not taken for the
  // second place.
  const qsizetype second = text.indexOf(QStringLiteral("%s"), first + a.size());
  if (second >= 0) text.replace(second, 2, b);
  return text;
}

// Windows finds "TAVIRO.EX_" when the disk holds "taviro.ex_": the last part of a
// name that is not there as written is looked up without regard to case.
QString FindIgnoringCase(const QString& path) {
  if (QFileInfo::exists(path)) return path;
  const QFileInfo info(path);
  const QDir folder = info.dir();
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
  }
  // With no match the path goes back as written, and the caller's message names the file as the
  // script does.
  return path;
}

const QString kQuestionTitle = QStringLiteral("Install");

}  // namespace

Installation::Installation(InstallScript script, MenuFolders menus)
    : script_(std::move(script)), menus_(std::move(menus)) {}

void Installation::Message(const QString& text, unsigned style) const {
  platform::CurrentUi().MessageBox(text, script_.title, style);
}

QString Installation::Substitute(const QString& text) const {
  return SubstituteDirectories(text, SystemDirectory(), target_);
}

bool Installation::IsValidTarget(const QString& directory) {
  if (directory.isEmpty() || !QDir::isAbsolutePath(directory)) return false;
  const QFileInfo info(directory);
  if (info.isDir()) return true;
  // exists() follows links, so a link to nothing looks absent; isSymLink catches it, as no folder
  // can be made under that name.
  if (info.exists() || info.isSymLink()) return false;
  const QFileInfo parent(info.absolutePath());
  if (!parent.isDir()) return false;
  QDir dir(parent.absoluteFilePath());
  // Making the folder and removing it again is the test whether it can be made; nothing stays
  // behind if the user changes the choice. Only one level is tried, because Run makes only one.
  if (!dir.mkdir(info.fileName())) return false;
  dir.rmdir(info.fileName());
  return true;
}

// Returns 0 when the choices will do, otherwise the id of the text already shown. The target is
// resolved just as in Run, so both look at the same folder.
int Installation::Validate(const InstallChoices& choices) const {
  QString target = choices.targetDirectory.trimmed();
  if (target.compare(QStringLiteral(":WINSYS:"), Qt::CaseInsensitive) == 0) target = SystemDirectory();
  if (!IsValidTarget(NormalizeDirectory(target, false))) {
    Message(LoadString(kBadTarget), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return kBadTarget;
  }
  if (choices.createGroup && choices.groupName.trimmed().isEmpty()) {
    Message(LoadString(kNoGroupName), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return kNoGroupName;
  }
  return 0;
}

// The leading 1 is the step for the target folder, so the total is never zero and Step can divide
// by it. With three copies and a group it is 5: the steps show 20, 40, 60 and 80, and the group
// itself shows 100.
int Installation::TotalSteps(const InstallChoices& choices) const {
  return 1 +
         static_cast<int>(script_.copies.size() + script_.systemCopies.size() + script_.renamesBefore.size() +
                          script_.renamesAfter.size()) +
         (choices.createGroup ? 1 : 0);
}

// Cancelling is asked for only here, between whole steps, so no copy or rename is broken off in
// the middle.
Installation::StepResult Installation::Step(InstallView& view) {
  ++step_;
  view.ShowPercent(step_ * 100 / total_);
  return view.PauseAndCheckCancel() ? StepResult::Cancelled : StepResult::Next;
}

// True means go on. On false, *result holds Failed or Cancelled for Run to return; with no pairs
// it is left as the caller set it.
bool Installation::Rename(const std::vector<ScriptEntry>& pairs, InstallView& view, StepResult* result) {
  for (const ScriptEntry& pair : pairs) {
    const auto from = SafeRelativePath(pair.key);
    const auto to = SafeRelativePath(pair.value);
    if (!from || !to) {
      Message(LoadString(kUnsafeName) + (from ? pair.value : pair.key),
              platform::MB_OK | platform::MB_ICONINFORMATION);
      *result = StepResult::Failed;
      return false;
    }
    const QString oldPath = target_ + u'/' + *from;
    const QString newPath = target_ + u'/' + *to;
    // An existing file is not replaced, and a missing old name is no error. Either way the pair
    // counts as a step, as TotalSteps has counted it.
    if (!QFileInfo::exists(newPath) && QFileInfo::exists(oldPath)) {
      view.ShowText(LoadString(kRenaming) + pair.key + QStringLiteral(" -> ") + pair.value);
      QDir().mkpath(QFileInfo(newPath).absolutePath());
      QDir().rename(oldPath, newPath);
    }
    *result = Step(view);
    if (*result != StepResult::Next) return false;
  }
  return true;
}

// The key is only the name shown; the value is the file, relative to the script's folder.
// directory is changed in place when the user picks another one, so the caller's later copies go
// there too.
bool Installation::Copy(const ScriptEntry& entry, QString& directory, InstallView& view) {
  view.ShowText(Fill(kCopying, entry.key, directory));
  const auto relative = SafeRelativePath(entry.value);
  if (!relative) {
    Message(LoadString(kUnsafeName) + entry.value, platform::MB_OK | platform::MB_ICONINFORMATION);
    return false;
  }
  const QString source = FindIgnoringCase(script_.folder + u'/' + *relative);
  const SourceFile info = InspectSource(source, *relative);
  if (!info.exists) {
    Message(LoadString(kFileNotFound) + source, platform::MB_OK | platform::MB_ICONINFORMATION);
    return false;
  }
  for (;;) {
    const QString target = directory + u'/' + info.expandedName;
    // The expanded name keeps the folders of the script's entry, and ExpandCopy needs the target's
    // folder to exist.
    QDir().mkpath(QFileInfo(target).absolutePath());
    const CopyResult result = ExpandCopy(source, target);
    switch (result) {
      case CopyResult::Ok:
        return true;
      case CopyResult::CannotCreate: {
        const auto other = view.AskOtherDirectory(Fill(kCannotCreate, target), directory);
        if (!other) return false;
        directory = NormalizeDirectory(*other, false);
        // Goes round the for loop, not just out of the switch: the target path is built anew from
        // the new directory and the copy is tried again.
        continue;
      }
      case CopyResult::SourceMissing:
        Message(LoadString(kFileNotFound) + source, platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
      case CopyResult::NotCompressed:
        Message(LoadString(kNotCompressed) + target, platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
      case CopyResult::ReadError:
        Message(LoadString(kDamaged) + source, platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
      case CopyResult::WriteError:
        Message(LoadString(kDiskFull) + target, platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    Message(QStringLiteral("CopyError %1").arg(static_cast<int>(result)),
            platform::MB_OK | platform::MB_ICONINFORMATION);
    return false;
  }
}

bool Installation::CreateGroup(const InstallChoices& choices) {
  std::vector<MenuItem> items;
  for (const ScriptEntry& entry : script_.programItems) {
    MenuItem item;
    item.title = entry.key;
    // Split first, then fill in the folders: a folder with blanks stays one argument.
    for (const QString& argument : SplitCommandLine(entry.value))
      item.arguments << Substitute(argument);
    // An entry without a command has nothing to start and gets no menu item.
    if (item.arguments.isEmpty()) continue;
    items.push_back(item);
  }
  return CreateMenuGroup(choices.groupName.trimmed(), items, menus_);
}

// An empty fixedFile means that each key names its own file. wrote may be null; it is only ever
// set to true, when a write succeeded.
void Installation::IniEntries(const std::vector<ScriptEntry>& entries, const QString& fixedFile,
                              bool systemIni, bool* wrote) {
  for (const ScriptEntry& entry : entries) {
    const QString file = fixedFile.isEmpty() ? IniFileOfKey(entry.key) : fixedFile;
    const QString failed = systemIni ? LoadString(kSystemWriteFailed) : Fill(kWriteFailed, file);
    // "section;key;value;": the value is the rest, so that it may hold ";" itself.
    QString rest = entry.value;
    // "a;b;c;d;" loses its last ";" and splits at 1 and 3 into section "a", key "b" and value
    // "c;d". With fewer than two separators left, the entry is reported and the next one follows.
    if (rest.endsWith(u';')) rest.chop(1);
    const qsizetype first = rest.indexOf(u';');
    const qsizetype second = first < 0 ? -1 : rest.indexOf(u';', first + 1);
    // Only a plain file name: an entry never reaches a file outside the Windows directory.
    if (!IsPlainFileName(file) || second < 0) {
      Message(failed, platform::MB_OK | platform::MB_ICONEXCLAMATION);
      continue;
    }
    const QString section = rest.left(first).trimmed();
    const QString key = rest.mid(first + 1, second - first - 1).trimmed();
    const QString value = Substitute(rest.mid(second + 1).trimmed());
    const QString current = platform::GetPrivateProfileString(section, key, QString(), 4096, file);
    // A missing key reads as empty, so an entry with an empty value asks and writes nothing when
    // the key is absent.
    if (current == value) continue;
    const QString lines = u'[' + section + QStringLiteral("]\n\r") + key + u'=' + value;
    QString question;
    if (current.isEmpty()) {
      question = systemIni ? LoadString(kSystemNewEntry) + lines + LoadString(kSystemNewEntryAsk)
                           : Fill(kNewEntry, file) + lines + LoadString(kNewEntryAsk);
    } else {
      question = systemIni ? LoadString(kSystemChangedEntry) + lines + LoadString(kSystemChangedEntryAsk)
                           : Fill(kChangedEntry, file) + lines + LoadString(kChangedEntryAsk);
    }
    if (platform::CurrentUi().MessageBox(question, kQuestionTitle,
                                         platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
      continue;
    }
    if (platform::WritePrivateProfileString(section, key, value, file)) {
      if (wrote) *wrote = true;
    } else {
      Message(failed, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
  }
}

Outcome Installation::Run(const InstallChoices& choices, InstallView& view) {
  QString target = choices.targetDirectory.trimmed();
  if (target.compare(QStringLiteral(":WINSYS:"), Qt::CaseInsensitive) == 0) target = SystemDirectory();
  target_ = NormalizeDirectory(target, false);
  step_ = 0;
  total_ = TotalSteps(choices);

  // A lambda, so that each early return ends in the one switch below that shows the closing
  // message. Files already copied or renamed stay as they are.
  const auto run = [&]() -> StepResult {
    view.ShowPercent(0);
    if (QFileInfo(target_).isDir()) {
      view.ShowText(Fill(kTargetExists, target_));
    } else {
      view.ShowText(Fill(kTargetCreate, target_));
      // One level, as asked: the check before made sure the parent is there.
      if (QDir().mkdir(target_)) view.ShowText(Fill(kTargetCreated, target_));
    }
    StepResult result = Step(view);
    if (result != StepResult::Next) return result;
    if (!Rename(script_.renamesBefore, view, &result)) return result;
    for (const ScriptEntry& entry : script_.copies) {
      // Passes target_ itself: after a redirect, the later copies, the second renames and the
      // folders filled into commands and INI values use the new folder.
      if (!Copy(entry, target_, view)) return StepResult::Failed;
      if ((result = Step(view)) != StepResult::Next) return result;
    }
    // A local copy, so a redirect here holds for the remaining system files but does not alter
    // what Substitute fills in for the system directory.
    QString system = SystemDirectory();
    for (const ScriptEntry& entry : script_.systemCopies) {
      if (!Copy(entry, system, view)) return StepResult::Failed;
      if ((result = Step(view)) != StepResult::Next) return result;
    }
    if (!Rename(script_.renamesAfter, view, &result)) return result;
    if (choices.createGroup) {
      view.ShowText(LoadString(kCreatingGroup));
      // A group that cannot be made is reported, but the installation goes on and can still
      // succeed.
      if (!CreateGroup(choices))
        Message(LoadString(kMenuFailed), platform::MB_OK | platform::MB_ICONEXCLAMATION);
      view.ShowPercent(100);
      if (view.PauseAndCheckCancel()) return StepResult::Cancelled;
    }
    IniEntries(script_.winIni, QStringLiteral("WIN.INI"), false, nullptr);
    IniEntries(script_.otherIni, QString(), false, nullptr);
    bool systemWritten = false;
    IniEntries(script_.systemIni, QStringLiteral("SYSTEM.INI"), true, &systemWritten);
    // The restart notice appears only if SYSTEM.INI was really written, not when its entries were
    // already there or were declined.
    if (systemWritten)
      platform::CurrentUi().MessageBox(LoadString(kSystemRestart), kQuestionTitle,
                                       platform::MB_OK | platform::MB_ICONINFORMATION);
    return StepResult::Next;
  };

  switch (run()) {
    case StepResult::Cancelled:
      Message(LoadString(kCancelled), platform::MB_OK | platform::MB_ICONSTOP);
      return Outcome::Cancelled;
    case StepResult::Failed:
      Message(LoadString(kFailed), platform::MB_OK | platform::MB_ICONSTOP);
      return Outcome::Failed;
    case StepResult::Next:
      break;
  }
  Message(LoadString(kSucceeded), platform::MB_OK | platform::MB_ICONINFORMATION);
  return Outcome::Succeeded;
}

}  // namespace installer
