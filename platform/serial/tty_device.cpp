/*
 * Opens a serial device and puts its line into raw mode with the parameters of a DCB, using
 * termios and modem ioctls. OpenTtyDevice comes first: it either fills a TtyDevice with the
 * descriptor and what the driver supports, or turns the failure into an IE_ code and a German
 * hint. ApplyLineSettings then works on the bare descriptor and can be repeated on an open port,
 * since it builds the line flags anew from the DCB each time.
 */
#include "platform/serial/tty_device.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/serial/line_speed.h"
#include "platform/serial/port_names.h"

namespace platform::comm {
namespace {

// The name of the group that owns the device, and the user, for the hint.
QString GroupHint(const std::string& device) {
  struct stat st {};
  // The fallback name stays when stat fails or the owning group id has no entry in the group
  // database.
  QString group = "dialout";
  if (::stat(device.c_str(), &st) == 0) {
    if (struct group* g = ::getgrgid(st.st_gid)) group = QString::fromLocal8Bit(g->gr_name);
  }
  QString user;
  if (struct passwd* pw = ::getpwuid(::getuid())) user = QString::fromLocal8Bit(pw->pw_name);
  QString text = QString("Keine Berechtigung für %1. Der Benutzer muss der Gruppe „%2“ angehören")
                     .arg(Shown(device), group);
  if (!user.isEmpty())
    text += QString(" (zum Beispiel: sudo usermod -aG %1 %2, danach neu anmelden)").arg(group, user);
  return text + ".";
}

}  // namespace

int OpenTtyDevice(const std::string& device, const std::string& portName, TtyDevice& tty, QString& hint) {
  // O_NONBLOCK keeps open from waiting for a carrier, O_NOCTTY keeps the port from becoming the
  // controlling terminal, and O_CLOEXEC keeps child programs from inheriting it.
  UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    // Saved at once, because the calls that build the hint may overwrite errno.
    int err = errno;
    switch (err) {
      case ENOENT:
      case ENOTDIR:
        hint = QString(
                   "Das Gerät %1 gibt es nicht. In WIN.INI, Abschnitt [ports], kann %2 einem anderen Gerät "
                   "zugeordnet werden (zum Beispiel %2:=/dev/ttyUSB0).")
                   .arg(Shown(device), Shown(portName));
        return IE_BADID;
      case EISDIR:
        hint = QString("%1 ist keine serielle Schnittstelle.").arg(Shown(device));
        return IE_BADID;
      case ENODEV:
      case ENXIO:
      case EIO:
        hint = QString("Das Gerät %1 antwortet nicht. Ist der Adapter angeschlossen?").arg(Shown(device));
        return IE_HARDWARE;
      case EBUSY:
        // Only a program outside the suite opens a port exclusively: sharing it is impossible.
        hint = QString("%1 wird von einem anderen Programm exklusiv benutzt.").arg(Shown(device));
        return IE_HARDWARE;
      case EACCES:
      case EPERM:
      case EROFS:
        hint = GroupHint(device);
        return IE_NOPEN;
      default:
        hint = QString("%1: %2").arg(Shown(device), QString::fromLocal8Bit(std::strerror(err)));
        return IE_NOPEN;
    }
  }
  // Ordinary files and other devices open without error too. Returning here closes the descriptor
  // through fd and leaves tty untouched.
  if (!::isatty(fd.Get())) {
    hint = QString("%1 ist keine serielle Schnittstelle.").arg(Shown(device));
    return IE_BADID;
  }
  int status = 0;
  tty.modemLines = ::ioctl(fd.Get(), TIOCMGET, &status) == 0;  // ENOTTY on a pty: no lines, always ready
  tty.counters = ::ioctl(fd.Get(), TIOCGICOUNT, &tty.counts) == 0;
  tty.fd = std::move(fd);
  return 0;
}

int ApplyLineSettings(int fd, const DCB& dcb, bool modemLines) {
  speed_t speed;
  if (!BaudToSpeed(dcb.baudRate, speed)) return IE_BAUDRATE;
  const char parity = static_cast<char>(std::tolower(static_cast<unsigned char>(dcb.parity)));
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return IE_DEFAULT;
  ::cfmakeraw(&tio);
  // CLOCAL: the interface does not drive carrier detect; without it reads
  // and opens would wait for a carrier that never comes.
  tio.c_cflag |= CLOCAL | CREAD;
  // Cleared before setting, as the size is a field of several bits: cfmakeraw has just set CS8,
  // and ORing CS7 onto that would still give CS8.
  tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  // Needs byteSize from 5 to 8, which is not checked here; 7 picks sizes[2], CS7.
  tio.c_cflag |= sizes[dcb.byteSize - 5];
  if (dcb.stopBits == 2) tio.c_cflag |= CSTOPB;
  if (parity != 'n') tio.c_cflag |= PARENB;
  if (parity == 'o' || parity == 'm') tio.c_cflag |= PARODD;
  // CMSPAR makes the parity bit constant: with PARODD it is mark, without it space. Even parity is
  // PARENB alone.
  if (parity == 'm' || parity == 's') tio.c_cflag |= CMSPAR;
  if (dcb.outxCtsFlow) tio.c_cflag |= CRTSCTS;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  if (dcb.outX) tio.c_iflag |= IXON;
  if (dcb.inX) tio.c_iflag |= IXOFF;
  if (dcb.parityCheck) tio.c_iflag |= INPCK;
  // With both at zero a read returns at once with whatever has arrived, even nothing.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return IE_DEFAULT;
  // tcsetattr reports success when only some of the changes took effect, so the speed is read back
  // to catch a driver that kept another rate.
  termios check{};
  if (::tcgetattr(fd, &check) != 0 || ::cfgetospeed(&check) != speed) return IE_BAUDRATE;
  if (modemLines) {
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    ::ioctl(fd, dcb.dtrDisable ? TIOCMBIC : TIOCMBIS, &dtr);
    // With CTS flow control the kernel drives RTS itself.
    if (!dcb.outxCtsFlow) ::ioctl(fd, dcb.rtsDisable ? TIOCMBIC : TIOCMBIS, &rts);
  }
  return 0;
}

}  // namespace platform::comm
