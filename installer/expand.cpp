#include "installer/expand.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "platform/unique_fd.h"

namespace installer {
namespace {

constexpr char kSzddSignature[] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
constexpr char kQbasicSignature[] = {'S', 'Z', ' ', '\x88', '\xF0', '\x27', '\x33', '\xD1'};
constexpr char kKwajSignature[] = {'K', 'W', 'A', 'J', '\x88', '\xF0', '\x27', '\xD1'};

enum class Kind { Plain, Szdd, Unknown };

// The first bytes tell the kind: SZDD ("SZDD" with method 'A', or the QBasic form),
// another COMPRESS format (KWAJ, an SZDD method other than 'A'), or a plain file.
Kind KindOf(const QByteArray& head) {
  const auto starts = [&](const char* signature) {
    return head.size() >= 8 && std::equal(signature, signature + 8, head.constData());
  };
  if (starts(kQbasicSignature)) return Kind::Szdd;
  if (starts(kKwajSignature)) return Kind::Unknown;
  if (starts(kSzddSignature)) {
    if (head.size() < 9) return Kind::Szdd;  // damaged: the expansion says so
    return head[8] == 'A' ? Kind::Szdd : Kind::Unknown;
  }
  return Kind::Plain;
}

QByteArray Head(const QString& path, qint64 size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(size);
}

struct DecompressorDeleter {
  void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};

// Expands an SZDD file into out (already created); false with the reason otherwise.
CopyResult ExpandSzdd(const QString& source, const QString& out) {
  std::unique_ptr<msszdd_decompressor, DecompressorDeleter> d(mspack_create_szdd_decompressor(nullptr));
  if (!d) return CopyResult::ReadError;
  const QByteArray in = QFile::encodeName(source);
  const QByteArray outName = QFile::encodeName(out);
  msszddd_header* header = d->open(d.get(), in.constData());
  if (!header) {
    return d->last_error(d.get()) == MSPACK_ERR_OPEN ? CopyResult::SourceMissing : CopyResult::ReadError;
  }
  const off_t announced = header->length;
  const int status = d->extract(d.get(), header, outName.constData());
  d->close(d.get(), header);
  if (status == MSPACK_ERR_WRITE || status == MSPACK_ERR_OPEN) return CopyResult::WriteError;
  if (status != MSPACK_ERR_OK) return CopyResult::ReadError;
  // A cut-off file expands without complaint but comes out short.
  if (QFileInfo(out).size() != announced) return CopyResult::ReadError;
  return CopyResult::Ok;
}

CopyResult PlainCopy(const QString& source, QFile& out) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return CopyResult::SourceMissing;
  QByteArray buffer;
  for (;;) {
    buffer = in.read(1 << 16);
    if (buffer.isEmpty()) break;
    if (out.write(buffer) != buffer.size()) return CopyResult::WriteError;
  }
  if (in.error() != QFileDevice::NoError) return CopyResult::ReadError;
  if (!out.flush()) return CopyResult::WriteError;
  return CopyResult::Ok;
}

bool SyncFile(const QString& path) {
  const platform::UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
  return fd && ::fsync(fd.Get()) == 0;
}

}  // namespace

SourceFile InspectSource(const QString& path, const QString& fileName) {
  SourceFile info;
  QFileInfo fi(path);
  info.exists = fi.isFile() && fi.isReadable();
  info.expandedName = fileName;
  if (!info.exists) return info;
  const QByteArray head = Head(path, 14);
  if (KindOf(head) != Kind::Szdd) return info;
  info.compressed = true;
  if (!fileName.endsWith(u'_')) return info;
  // The letter the underscore stands for (SZDD: byte 9; the QBasic form stores none).
  const bool qbasic = head.startsWith(QByteArray(kQbasicSignature, 8));
  const char missing = (!qbasic && head.size() >= 10) ? head[9] : '\0';
  info.expandedName.chop(1);
  const QChar letter = QChar::fromLatin1(missing);
  // Only what may stand in a file name; the underscore goes when the letter was not kept.
  if (missing != '\0' && letter.isPrint() && letter != u'/' && letter != u'\\' && letter != u'.') {
    const QString base = QFileInfo(fileName).fileName();
    const bool lower = base == base.toLower();
    info.expandedName += lower ? letter.toLower() : letter.toUpper();
  }
  return info;
}

CopyResult ExpandCopy(const QString& source, const QString& target) {
  QFileInfo sourceInfo(source);
  if (!sourceInfo.isFile()) return CopyResult::SourceMissing;
  const QByteArray head = Head(source, 9);
  if (head.isNull() && sourceInfo.size() > 0) return CopyResult::SourceMissing;
  const Kind kind = KindOf(head);
  if (kind == Kind::Unknown) return CopyResult::NotCompressed;

  const QFileInfo targetInfo(target);
  QTemporaryFile temporary(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                           QStringLiteral(".XXXXXX"));
  if (!temporary.open()) return CopyResult::CannotCreate;
  CopyResult result;
  if (kind == Kind::Szdd) {
    temporary.close();  // the decompressor writes the file by its name
    result = ExpandSzdd(source, temporary.fileName());
  } else {
    result = PlainCopy(source, temporary);
    temporary.close();
  }
  if (result != CopyResult::Ok) return result;  // the temporary file goes with `temporary`
  if (!SyncFile(temporary.fileName())) return CopyResult::WriteError;
  // A program stays runnable; the user's umask decides the rest, as for any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = (sourceInfo.isExecutable() ? 0755 : 0644) & ~mask;
  ::chmod(QFile::encodeName(temporary.fileName()).constData(), mode);
  if (::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData()) !=
      0) {
    return errno == ENOSPC ? CopyResult::WriteError : CopyResult::CannotCreate;
  }
  temporary.setAutoRemove(false);
  return CopyResult::Ok;
}

}  // namespace installer
