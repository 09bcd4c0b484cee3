#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/codepages.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// Initialisation files are a few kilobytes; anything far larger is not one, and is
// neither read nor rewritten.
constexpr qint64 kMaxProfileSize = 4 * 1024 * 1024;

std::mutex g_dirMutex;
QString g_windowsDir;  // set by SetWindowsDirectory or --windows-dir

// One initialisation file as lines of raw bytes (each with its own line end), so
// that a rewrite gives back every untouched line exactly as it was.
struct ProfileFile {
  bool readable = true;  // false: exists but cannot be read; never rewrite it
  bool exists = false;
  bool utf8 = true;  // otherwise Windows-1252
  QByteArray bom;
  QList<QByteArray> raw;  // with line end
  QStringList text;       // decoded, without line end
};

QByteArray LineEnd(const ProfileFile& file) {
  for (const QByteArray& line : file.raw) {
    if (line.endsWith("\r\n")) return "\r\n";
    if (line.endsWith('\n')) return "\n";
  }
  return "\n";
}

QString Decode(const QByteArray& bytes, bool utf8) {
  return utf8 ? QString::fromUtf8(bytes) : AnsiToUnicode(bytes);
}

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString ignored = decoder(bytes);
  return !decoder.hasError();
}

ProfileFile Load(const QString& path) {
  ProfileFile file;
  if (path.isEmpty()) {
    file.readable = false;
    return file;
  }
  struct stat st {};
  const QByteArray native = QFile::encodeName(path);
  if (::stat(native.constData(), &st) != 0) {
    // A missing file is an empty one; any other failure leaves it alone.
    file.readable = (errno == ENOENT);
    return file;
  }
  file.exists = true;
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxProfileSize) {
    file.readable = false;
    return file;
  }
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    file.readable = false;
    return file;
  }
  // What the file holds, not the most it may hold: every lookup reads the file anew.
  // It may grow while it is read, so the limit still holds for what arrives.
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(st.st_size));
  char chunk[16 * 1024];
  qint64 got = 0;
  while (bytes.size() <= kMaxProfileSize && (got = in.read(chunk, sizeof chunk)) > 0)
    bytes.append(chunk, static_cast<qsizetype>(got));
  if (got < 0 || in.error() != QFileDevice::NoError || bytes.size() > kMaxProfileSize) {
    file.readable = false;
    return file;
  }
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    file.bom = bytes.left(3);
    bytes.remove(0, 3);
  }
  file.utf8 = IsValidUtf8(bytes);
  const qsizetype lines = bytes.count('\n') + 1;
  file.raw.reserve(lines);
  file.text.reserve(lines);
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    end = end < 0 ? bytes.size() : end + 1;
    file.raw.append(bytes.mid(start, end - start));
    const QByteArray& line = file.raw.back();
    qsizetype length = line.size();
    if (length > 0 && line[length - 1] == '\n') --length;
    if (length > 0 && line[length - 1] == '\r') --length;
    // Every lookup reads the file anew: the line's text is decoded in place, not
    // from a copy of it.
    file.text.append(Decode(QByteArray::fromRawData(line.constData(), length), file.utf8));
    start = end;
  }
  return file;
}

// "[name]" gives name; anything else a null string.
QString SectionOf(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return {};
  qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0) close = t.size();
  QString name = t.mid(1, close - 1).trimmed();
  if (name.isNull()) name = QLatin1String("");
  return name;
}

// "key = value" gives both; comments and lines without '=' give false.
bool SplitEntry(const QString& line, QString* key, QString* value) {
  const QString t = line.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('['))) return false;
  const qsizetype eq = t.indexOf(QLatin1Char('='));
  if (eq <= 0) return false;
  *key = t.left(eq).trimmed();
  if (key->isEmpty()) return false;
  if (value != nullptr) {
    QString v = t.mid(eq + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
      v = v.mid(1, v.size() - 2);
    *value = v;
  }
  return true;
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first section of that name: its header line and the line after its last.
bool FindSection(const ProfileFile& file, const QString& section, int* header, int* end) {
  const QString wanted = section.trimmed();
  for (int i = 0; i < file.text.size(); ++i) {
    const QString name = SectionOf(file.text[i]);
    if (name.isNull() || !SameName(name, wanted)) continue;
    int j = i + 1;
    while (j < file.text.size() && SectionOf(file.text[j]).isNull())
      ++j;
    *header = i;
    *end = j;
    return true;
  }
  return false;
}

int FindKey(const ProfileFile& file, int header, int end, const QString& key, QString* value) {
  const QString wanted = key.trimmed();
  for (int i = header + 1; i < end; ++i) {
    QString k;
    if (SplitEntry(file.text[i], &k, value) && SameName(k, wanted)) return i;
  }
  return -1;
}

QString CutToBuffer(QString text, int maxLength) {
  if (maxLength <= 0) return QLatin1String("");
  if (text.size() > maxLength - 1) {
    text.truncate(maxLength - 1);
    // Never leave half of a character outside the basic plane behind.
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
  }
  return text;
}

// Texts that would break the line structure of the file lose their line breaks.
QString OneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

QByteArray Encode(ProfileFile& file, const QString& text) {
  if (file.utf8) return text.toUtf8();
  const QByteArray ansi = UnicodeToAnsi(text);
  if (AnsiToUnicode(ansi) == text) return ansi;
  // The new text has no ANSI form: the file becomes UTF-8. Decoding ANSI is
  // lossless, so every other line keeps its characters.
  for (int i = 0; i < file.raw.size(); ++i) {
    const QByteArray& old = file.raw[i];
    const QByteArray end = old.endsWith("\r\n") ? QByteArray("\r\n")
                           : old.endsWith('\n') ? QByteArray("\n")
                                                : QByteArray();
    file.raw[i] = file.text[i].toUtf8() + end;
  }
  file.utf8 = true;
  return text.toUtf8();
}

void InsertLine(ProfileFile& file, int at, const QString& text) {
  const QByteArray eol = LineEnd(file);
  // The line before gets the line end it may lack at the end of the file.
  if (at > 0 && !file.raw[at - 1].endsWith('\n')) file.raw[at - 1].append(eol);
  const QByteArray bytes = Encode(file, text);
  file.raw.insert(at, bytes + eol);
  file.text.insert(at, text);
}

void RemoveLines(ProfileFile& file, int from, int to) {
  file.raw.remove(from, to - from);
  file.text.remove(from, to - from);
}

// Writes all of bytes to fd; false on any short or failed write.
bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

// The new contents go to a temporary file beside the old one, reach the disk, and
// only then replace it: a full disk or a crash leaves the old file whole. (Qt's
// save file takes a short write for success, so this is done by hand.)
bool ReplaceFile(const QString& path, const QByteArray& bytes) {
  QString target = path;
  const QFileInfo info(path);
  if (info.isSymLink()) target = info.canonicalFilePath();  // keep the link, replace what it names
  if (target.isEmpty()) return false;
  const QByteArray native = QFile::encodeName(target);
  struct stat old {};
  const bool existed = ::stat(native.constData(), &old) == 0;

  QByteArray temp;
  UniqueFd fd;
  // Born with the old file's permissions: a private file's copy is never open
  // to others, not even for the moment before the fchmod below.
  const mode_t createMode = existed ? (old.st_mode & 0777) : 0666;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    temp = native + ".tmp" + QByteArray::number(::getpid()) + "_" + QByteArray::number(attempt);
    fd.Reset(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode));
    if (!fd && errno != EEXIST) return false;
  }
  if (!fd) return false;
  bool ok = true;
  if (existed) {
    (void)!::fchown(fd.Get(), old.st_uid, old.st_gid);  // only works for the owner's own group; best effort
    ok = ::fchmod(fd.Get(), old.st_mode & 07777) == 0;
  }
  ok = ok && WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
  ok = (fd.Close() == 0) && ok;
  ok = ok && ::rename(temp.constData(), native.constData()) == 0;
  if (!ok) {
    ::unlink(temp.constData());
    return false;
  }
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  if (const UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir)
    ::fsync(dir.Get());  // the rename itself reaches the disk
  return true;
}

bool Save(const QString& path, const ProfileFile& file) {
  const QFileInfo info(path);
  const QString dir = info.absolutePath();
  if (QDir::cleanPath(dir) == QDir::cleanPath(QDir(WindowsDirectory()).absolutePath())) QDir().mkpath(dir);
  // A file the user made read-only stays as it is, although the folder would let
  // the rename replace it.
  if (file.exists && ::access(QFile::encodeName(path).constData(), W_OK) != 0) return false;
  QByteArray bytes = file.bom;
  for (const QByteArray& line : file.raw)
    bytes.append(line);
  return ReplaceFile(path, bytes);
}

QString EnvDirectory(const char* name) {
  const QString value = qEnvironmentVariable(name);
  if (value.isEmpty() || !QDir::isAbsolutePath(value)) return {};
  return value;
}

}  // namespace

QString WindowsDirectory() {
  {
    std::lock_guard<std::mutex> lock(g_dirMutex);
    if (!g_windowsDir.isEmpty()) return g_windowsDir;
  }
  const QString own = qEnvironmentVariable("TAVIRO_WINDOWS_DIR");
  if (!own.isEmpty()) return QDir(own).absolutePath();
  QString config = EnvDirectory("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + QLatin1String("/.config");
  return QDir::cleanPath(config + QLatin1String("/taviro"));
}

void SetWindowsDirectory(const QString& dir) {
  std::lock_guard<std::mutex> lock(g_dirMutex);
  g_windowsDir = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

void ApplyWindowsDirOption(int& argc, char** argv) {
  static const char kOption[] = "--windows-dir";
  int out = 1;
  int i = 1;
  for (; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--") break;  // what follows are names, not options
    if (arg == kOption) {
      if (i + 1 < argc) SetWindowsDirectory(QString::fromLocal8Bit(argv[++i]));
      continue;
    }
    if (arg.startsWith(QByteArray(kOption) + '=')) {
      SetWindowsDirectory(QString::fromLocal8Bit(arg.mid(sizeof(kOption))));
      continue;
    }
    argv[out++] = argv[i];
  }
  for (; i < argc; ++i)
    argv[out++] = argv[i];
  if (argc > 0) {
    argc = out;
    argv[argc] = nullptr;
  }
}

QString ProfilePath(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  if (fileName.contains(QLatin1Char('/'))) return fileName;
  const QDir dir(WindowsDirectory());
  const QString exact = dir.filePath(fileName);
  if (QFileInfo::exists(exact)) return exact;
  // Windows names ignore case: an existing win.ini answers for WIN.INI.
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& entry : entries)
    if (SameName(entry, fileName)) return dir.filePath(entry);
  return exact;
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int maxLength, const QString& fileName) {
  if (section.isNull() || key.isNull()) return CutToBuffer(defaultValue, maxLength);
  const ProfileFile file = Load(ProfilePath(fileName));
  int header = 0;
  int end = 0;
  QString value;
  if (!FindSection(file, section, &header, &end) || FindKey(file, header, end, key, &value) < 0)
    return CutToBuffer(defaultValue, maxLength);
  return CutToBuffer(value, maxLength);
}

QStringList GetPrivateProfileKeys(const QString& section, const QString& fileName) {
  QStringList keys;
  if (section.isNull()) return keys;
  const ProfileFile file = Load(ProfilePath(fileName));
  int header = 0;
  int end = 0;
  if (!FindSection(file, section, &header, &end)) return keys;
  for (int i = header + 1; i < end; ++i) {
    QString k;
    if (!SplitEntry(file.text[i], &k, nullptr)) continue;
    // Only the first of two equal keys is ever read, so it is listed once.
    if (!keys.contains(k, Qt::CaseInsensitive)) keys.append(k);
  }
  return keys;
}

QStringList GetPrivateProfileSections(const QString& fileName) {
  QStringList sections;
  const ProfileFile file = Load(ProfilePath(fileName));
  for (const QString& line : file.text) {
    const QString name = SectionOf(line);
    if (!name.isNull() && !sections.contains(name, Qt::CaseInsensitive)) sections.append(name);
  }
  return sections;
}

int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue,
                         const QString& fileName) {
  const QString text = GetPrivateProfileString(section, key, QString(), INT_MAX, fileName);
  if (text.isEmpty()) return defaultValue;  // missing key or empty value
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  const qsizetype digits = i;
  long long n = 0;
  for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
    // Saturate instead of overflowing on a value nobody meant.
    if (n <= static_cast<long long>(INT_MAX) + 1) n = n * 10 + (text[i].unicode() - '0');
  }
  if (i == digits) return 0;  // a value that is there but not a number counts as 0
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName) {
  const QString path = ProfilePath(fileName);
  const QString sectionName = OneLine(section).trimmed();
  if (path.isEmpty() || section.isNull() || sectionName.contains(QLatin1Char(']'))) return false;
  ProfileFile file = Load(path);
  if (!file.readable) return false;
  int header = 0;
  int end = 0;
  const bool haveSection = FindSection(file, sectionName, &header, &end);

  if (key.isNull()) {
    if (!haveSection) return true;
    RemoveLines(file, header, end);
    return Save(path, file);
  }
  const QString keyName = OneLine(key).trimmed();
  // Such a key could never be read back as itself.
  if (keyName.isEmpty() || keyName.contains(QLatin1Char('=')) || keyName.startsWith(QLatin1Char(';')) ||
      keyName.startsWith(QLatin1Char('[')))
    return false;
  const int line = haveSection ? FindKey(file, header, end, keyName, nullptr) : -1;

  if (value.isNull()) {
    if (line < 0) return true;
    RemoveLines(file, line, line + 1);
    return Save(path, file);
  }
  const QString newValue = OneLine(value);
  if (line >= 0) {
    QString storedKey;
    SplitEntry(file.text[line], &storedKey, nullptr);
    const QString text = storedKey + QLatin1Char('=') + newValue;
    if (file.text[line] == text) return true;  // nothing changes, the file stays untouched
    const QByteArray& old = file.raw[line];
    const QByteArray eol = old.endsWith("\r\n") ? QByteArray("\r\n")
                           : old.endsWith('\n') ? QByteArray("\n")
                                                : QByteArray();
    const QByteArray bytes = Encode(file, text);
    file.raw[line] = bytes + eol;
    file.text[line] = text;
    return Save(path, file);
  }
  const QString entry = keyName + QLatin1Char('=') + newValue;
  if (haveSection) {
    // A new key goes behind the section's last entry, before the blank lines
    // that separate it from the next section.
    int at = end;
    while (at > header + 1 && file.text[at - 1].trimmed().isEmpty())
      --at;
    InsertLine(file, at, entry);
    return Save(path, file);
  }
  if (!file.text.isEmpty() && !file.text.back().trimmed().isEmpty())
    InsertLine(file, file.text.size(), QString());
  InsertLine(file, file.text.size(), QLatin1Char('[') + sectionName + QLatin1Char(']'));
  InsertLine(file, file.text.size(), entry);
  return Save(path, file);
}

QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue,
                         int maxLength) {
  return GetPrivateProfileString(section, key, defaultValue, maxLength, QStringLiteral("WIN.INI"));
}

int GetProfileInt(const QString& section, const QString& key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, QStringLiteral("WIN.INI"));
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value) {
  return WritePrivateProfileString(section, key, value, QStringLiteral("WIN.INI"));
}

}  // namespace platform
