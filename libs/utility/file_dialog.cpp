// GETFILENAMEDIALOG: the open and save dialog of both programs.
#include "libs/utility/file_filters.h"

#include <cstring>

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include "libs/utility/haldo.h"
#include "platform/ui.h"

namespace {

// Bytes in the caller's buffer, closing zero included, so a path may have at most 255 bytes of
// UTF-8.
constexpr size_t kBufferSize = 256;

}  // namespace

extern "C" {

// fileName is input and output: it seeds the dialog and is overwritten only just before true is
// returned, so after a cancel the caller still has its old text.
bool GETFILENAMEDIALOG(const char* /*module*/, void* owner, int mode, const char* pattern, const char* filter,
                       char* fileName) {
  if (fileName == nullptr) return false;
  // Mode 2 saves; every other value opens.
  const bool save = mode == 2;
  QFileDialog dialog(static_cast<QWidget*>(owner));
  dialog.setObjectName(QStringLiteral("FILEDIALOG"));
  dialog.setWindowTitle(save ? QStringLiteral("Speichern unter") : QStringLiteral("Öffnen"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  // The overwrite question is asked below, in German and through the suite's boxes.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (qEnvironmentVariable("TAVIRO_SILENT") == QLatin1String("1"))
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const QStringList filters = haldo::NameFilters(QString::fromUtf8(filter ? filter : ""));
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  const QString extension = haldo::DefaultExtension(QString::fromUtf8(pattern ? pattern : ""));
  // "*.*" yields "*" as its extension, which must not be appended to a typed name.
  if (!extension.isEmpty() && !extension.contains(QLatin1Char('*'))) dialog.setDefaultSuffix(extension);

  // The bounded length keeps the read inside the buffer even when it holds no closing zero.
  const QString initial = QString::fromUtf8(fileName, static_cast<qsizetype>(strnlen(fileName, kBufferSize)));
  if (!initial.isEmpty()) {
    const QFileInfo info(initial);
    if (info.isDir()) {
      dialog.setDirectory(info.absoluteFilePath());
    } else {
      // A bare name would resolve to the current directory; without a slash the dialog keeps the
      // folder it would start in by itself.
      if (initial.contains(QLatin1Char('/'))) dialog.setDirectory(info.absolutePath());
      // A pattern such as "*.tvr" is a filter, not a name to propose.
      if (!info.fileName().contains(QLatin1Char('*')) && !info.fileName().contains(QLatin1Char('?')))
        dialog.selectFile(info.fileName());
    }
  }

  // A declined overwrite or an overlong path shows the same dialog object again; only a cancel, an
  // empty selection or a stored path ends the loop.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    const QString& path = chosen.first();
    if (save && QFileInfo::exists(path)) {
      const int answer = platform::CurrentUi().MessageBox(
          QStringLiteral("Die Datei %1 existiert bereits.\n\rSoll sie ersetzt werden?").arg(path),
          save ? QStringLiteral("Speichern unter") : QStringLiteral("Öffnen"),
          platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
      if (answer != platform::IDYES) continue;
    }
    const QByteArray bytes = path.toUtf8();
    // Measured in bytes, not characters, since an umlaut takes two. 255 bytes plus the zero fill
    // the buffer exactly; 256 are refused.
    if (static_cast<size_t>(bytes.size()) >= kBufferSize) {
      // A cut path would name another file: refuse it rather than save elsewhere.
      platform::CurrentUi().MessageBox(QStringLiteral("Der Dateiname ist zu lang:\n\r%1").arg(path),
                                       dialog.windowTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
      continue;
    }
    // The extra byte is the zero that QByteArray keeps behind its data.
    std::memcpy(fileName, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    return true;
  }
}

}  // extern "C"
