// The termios / TCP serial driver against real pseudo-terminals and sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/serial/lock_file.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// The DCB the interface link sets: 2400 8N2, CTS and DSR flow, the three time-outs.
DCB LinkDcb(const std::string& port) {
  DCB dcb;
  EXPECT_EQ(BuildCommDCB(port + ",2400,n,8,2", dcb), 0);
  dcb.rlsTimeout = 100;
  dcb.ctsTimeout = 800;
  dcb.dsrTimeout = 500;
  dcb.outxCtsFlow = true;
  dcb.outxDsrFlow = true;
  return dcb;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads what arrives on fd within ms milliseconds, up to want bytes.
std::string Drain(int fd, size_t want, int ms = 1000) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 20) <= 0) continue;
    char buf[256];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) got.append(buf, n);
  }
  return got;
}

// Waits until count bytes are waiting to be read on fd (without reading them),
// at most ms milliseconds; the number waiting then.
int WaitForBytes(int fd, int count, int ms = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int waiting = 0;
  for (;;) {
    if (::ioctl(fd, FIONREAD, &waiting) != 0) return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (waiting >= count || left.count() <= 0) return waiting;
    pollfd pfd{fd, POLLIN, 0};
    // Readable already while only a part is there: the rest is a few ms behind.
    if (waiting > 0) {
      ::poll(nullptr, 0, 1);
    } else {
      ::poll(&pfd, 1, static_cast<int>(left.count()));
    }
  }
}

// True once the lock's want file is held shared: another program waits for the line.
bool SomeoneWaitsForTheLine(const std::string& wantFile, int ms = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  const UniqueFd want(::open(wantFile.c_str(), O_RDONLY | O_CLOEXEC));
  if (!want) return false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::flock(want.Get(), LOCK_EX | LOCK_NB) != 0) return true;
    ::flock(want.Get(), LOCK_UN);
    ::poll(nullptr, 0, 1);
  }
  return false;
}

// Both ends of a pipe between this test and the programs it forks.
struct Pipe {
  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) {
      in.Reset(fds[0]);
      out.Reset(fds[1]);
    }
  }
  bool Valid() const { return in.Valid() && out.Valid(); }
  UniqueFd in;   // read here
  UniqueFd out;  // write here
};

pid_t DeadPid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A temporary Windows directory whose WIN.INI maps ports, a temporary lock
// folder, and a pseudo-terminal behind COM2.
class SerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windows_.isValid() && locks_.isValid());
    ::setenv("TAVIRO_LOCK_DIR", locks_.path().toLocal8Bit().constData(), 1);
    SetWindowsDirectory(windows_.path());
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, name_, nullptr, nullptr), 0);
    master_.Reset(master);
    slave_.Reset(slave);
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    MapPort("COM2", name_);
  }
  void TearDown() override {
    master_.Reset();
    slave_.Reset();
    ::unsetenv("TAVIRO_LOCK_DIR");
  }

  void MapPort(const std::string& port, const std::string& device) {
    entries_ += port + ":=" + device + "\r\n";
    std::ofstream ini(WinIni(), std::ios::trunc);
    ini << "[windows]\r\nload=\r\n[ports]\r\n" << entries_;
  }
  std::string WinIni() const { return (windows_.path() + "/WIN.INI").toStdString(); }
  std::string LockFile() const {
    std::string dev = std::string(name_).substr(5);  // below /dev/
    for (char& c : dev) {
      if (c == '/') c = '_';
    }
    return (locks_.path() + "/LCK..").toStdString() + dev;
  }
  std::string LockDir() const { return locks_.path().toStdString(); }

  QTemporaryDir windows_;
  QTemporaryDir locks_;
  UniqueFd master_;  // the interface's end of the pseudo-terminal
  UniqueFd slave_;   // held, so that the interface's end never sees a hang-up between the driver's opens
  char name_[128] = {};
  std::string entries_;
};

TEST_F(SerialTest, AMappingMayNameTheLineSpeed) {
  MapPort("COM1", "/dev/ttyUSB0,19200");
  MapPort("COM3", "/dev/ttyUSB1,12345");  // no such speed: the interface's own
  EXPECT_EQ(DeviceForPort("COM1"), "/dev/ttyUSB0");
  EXPECT_EQ(MappingForPort("COM1").baudRate, 19200u);
  EXPECT_EQ(MappingForPort("COM3").device, "/dev/ttyUSB1");
  EXPECT_EQ(MappingForPort("COM3").baudRate, 0u);
  EXPECT_EQ(MappingForPort("COM2").baudRate, 0u);
  ASSERT_TRUE(SetPortMapping("COM4", {"/dev/serial/by-id/usb-Interface-if00", 9600}));
  EXPECT_EQ(MappingForPort("COM4").device, "/dev/serial/by-id/usb-Interface-if00");
  EXPECT_EQ(MappingForPort("COM4").baudRate, 9600u);
  EXPECT_EQ(DeviceForPort("COM1"), "/dev/ttyUSB0");  // the other entries stay
}

TEST(PortMappingText, OnlyADeviceOrANetworkAddressWithAKnownSpeedIsTaken) {
  struct Case {
    const char* text;
    bool taken;
    const char* device;
    uint32_t baud;
  };
  const Case cases[] = {
      {"/dev/ttyUSB0", true, "/dev/ttyUSB0", 0},
      {"/dev/ttyUSB0,19200", true, "/dev/ttyUSB0", 19200},
      {"/dev/ttyUSB0,2400", true, "/dev/ttyUSB0", 0},
      {"tcp:zentrale:5000", true, "tcp:zentrale:5000", 0},
      {"tcp:zentrale", false, "", 0},
      {"tcp:zentrale:50x", false, "", 0},
      {"ttyUSB0", false, "", 0},
      {"", false, "", 0},
      {"/dev/ttyUSB0,19200,n", false, "", 0},
      {"/dev/ttyUSB0,1234", false, "", 0},
      {"/dev/ttyUSB0\n[boot]", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform::PortMapping mapping{"vorher", 7};
    EXPECT_EQ(platform::ParsePortMapping(c.text, mapping), c.taken);
    if (c.taken) {
      EXPECT_EQ(mapping.device, c.device);
      EXPECT_EQ(mapping.baudRate, c.baud);
    } else {
      EXPECT_EQ(mapping.device, "vorher");  // a refused text changes nothing
    }
  }
}

TEST_F(SerialTest, PortsMapThroughWinIniWithDefaults) {
  MapPort("COM1", "/dev/ttyUSB0");
  MapPort("com3", "9600,n,8,1");  // a Windows entry names no device
  MapPort("COM4", "ttyACM0");
  EXPECT_EQ(DeviceForPort("COM1"), "/dev/ttyUSB0");
  EXPECT_EQ(DeviceForPort("com1:"), "/dev/ttyUSB0");
  EXPECT_EQ(DeviceForPort("COM2"), name_);
  EXPECT_EQ(DeviceForPort("COM3"), "/dev/ttyS2");
  EXPECT_EQ(DeviceForPort("COM4"), "/dev/ttyACM0");
  EXPECT_EQ(DeviceForPort("COM5"), "");
  EXPECT_EQ(DeviceForPort("LPT1"), "");
  ::unlink(WinIni().c_str());
  EXPECT_EQ(DeviceForPort("COM1"), "/dev/ttyS0");
  EXPECT_EQ(DeviceForPort("COM4"), "/dev/ttyS3");
}

TEST(BuildCommDcb, ParsesSettingsAndRejectsBadOnes) {
  DCB dcb;
  ASSERT_EQ(BuildCommDCB("COM2,2400,n,8,2", dcb), 0);
  EXPECT_EQ(dcb.id, 1);
  EXPECT_EQ(dcb.baudRate, 2400u);
  EXPECT_EQ(dcb.parity, 'n');
  EXPECT_EQ(dcb.byteSize, 8);
  EXPECT_EQ(dcb.stopBits, 2);

  ASSERT_EQ(BuildCommDCB("com4:96,E,7,1", dcb), 0);
  EXPECT_EQ(dcb.id, 3);
  EXPECT_EQ(dcb.baudRate, 9600u);
  EXPECT_EQ(dcb.parity, 'e');
  EXPECT_EQ(dcb.byteSize, 7);
  EXPECT_EQ(dcb.stopBits, 1);

  ASSERT_EQ(BuildCommDCB("COM1: 1200, o, 8, 1, p", dcb), 0);
  EXPECT_EQ(dcb.baudRate, 1200u);
  EXPECT_TRUE(dcb.outxCtsFlow && dcb.outxDsrFlow);

  struct Bad {
    const char* text;
    int code;
  };
  for (Bad bad : {Bad{"LPT1,2400,n,8,2", IE_BADID}, Bad{"COM5,2400,n,8,2", IE_BADID}, Bad{"COM1", IE_BADID},
                  Bad{"COM1,2401,n,8,2", IE_BAUDRATE}, Bad{"COM1,fast,n,8,2", IE_BAUDRATE},
                  Bad{"COM1,2400,n,9,2", IE_BYTESIZE}, Bad{"COM1,2400,q,8,2", IE_DEFAULT},
                  Bad{"COM1,2400,n,8,3", IE_DEFAULT}, Bad{"COM1,2400,n,8,2,z", IE_DEFAULT}}) {
    DCB before;
    before.baudRate = 4800;
    DCB d = before;
    EXPECT_EQ(BuildCommDCB(bad.text, d), bad.code) << bad.text;
    EXPECT_EQ(d.baudRate, 4800u) << bad.text << ": a failed parse leaves the block alone";
  }
}

TEST_F(SerialTest, OpenErrorsMapFromErrno) {
  std::string dir = LockDir() + "/adir";
  std::string file = LockDir() + "/afile";
  ::mkdir(dir.c_str(), 0755);
  std::ofstream(file) << "x";
  MapPort("COM1", LockDir() + "/missing");
  MapPort("COM3", dir);
  MapPort("COM4", file);
  auto driver = CreateSystemCommDriver();
  struct Case {
    const char* port;
    int code;
  };
  for (Case c : {Case{"COM1", IE_BADID}, Case{"COM3", IE_BADID}, Case{"COM4", IE_BADID},
                 Case{"COM7", IE_BADID}, Case{"AUX", IE_BADID}}) {
    EXPECT_EQ(driver->OpenComm(c.port, 64, 128), c.code) << c.port;
    EXPECT_FALSE(driver->LastOpenHint().isEmpty()) << c.port;
  }
  EXPECT_TRUE(driver->LastOpenHint().contains("COM1 bis COM4"));
  EXPECT_TRUE(QDir(locks_.path()).entryList({"LCK..*"}, QDir::Files).isEmpty())
      << "no lock for a failed open";
}

TEST_F(SerialTest, DeviceWithoutPermissionNamesTheOwningGroup) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may open any device";
  ::fchmod(slave_.Get(), 0600);
  ::chmod(name_, 0);
  auto driver = CreateSystemCommDriver();
  EXPECT_EQ(driver->OpenComm("COM2", 64, 128), IE_NOPEN);
  struct stat st {};
  ASSERT_EQ(::stat(name_, &st), 0);
  group* g = ::getgrgid(st.st_gid);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(driver->LastOpenHint().contains(QString("„%1“").arg(g->gr_name)))
      << driver->LastOpenHint().toStdString();
  ::chmod(name_, 0620);
}

TEST_F(SerialTest, BytesTravelBothWaysOnTheLinkSettings) {
  auto driver = CreateSystemCommDriver();
  ASSERT_EQ(driver->OpenComm("COM2", 64, 128), 1);
  EXPECT_TRUE(driver->LastOpenHint().isEmpty());
  ASSERT_EQ(driver->SetCommState(1, LinkDcb("COM2")), 0);

  termios tio{};
  ASSERT_EQ(::tcgetattr(slave_.Get(), &tio), 0);
  EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B2400));
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(tio.c_cflag & CSTOPB);
  EXPECT_FALSE(tio.c_cflag & PARENB);
  EXPECT_TRUE(tio.c_cflag & CRTSCTS);
  EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));
  EXPECT_FALSE(tio.c_oflag & OPOST) << "raw: 0x0A must not become CR LF";
  EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL));

  uint8_t buf[16];
  EXPECT_EQ(driver->ReadComm(1, buf, 1), 0) << "nothing waiting: returns at once";

  const uint8_t pair[] = {0x0A, 0x4F};
  EXPECT_EQ(driver->WriteComm(1, pair, 2), 2);
  EXPECT_EQ(Drain(master_.Get(), 2), std::string("\x0A\x4F", 2));

  const char answer[] = "\x80\x01\x00\x00\x00\x02";
  ASSERT_EQ(::write(master_.Get(), answer, 6), 6);
  ASSERT_EQ(WaitForBytes(slave_.Get(), 6), 6);
  ComStat stat;
  driver->GetCommError(1, &stat);
  EXPECT_EQ(stat.inQueue, 6);
  std::string got;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(driver->ReadComm(1, buf, 1), 1);
    got.push_back(static_cast<char>(buf[0]));
  }
  EXPECT_EQ(got, std::string(answer, 6));
  EXPECT_EQ(driver->GetCommError(1, nullptr), 0);

  EXPECT_EQ(driver->CloseComm(1), 0);
  EXPECT_LT(driver->CloseComm(1), 0);
  EXPECT_LT(driver->WriteComm(1, pair, 2), 0);
  EXPECT_LT(driver->ReadComm(1, buf, 1), 0);
  EXPECT_EQ(driver->GetCommError(1, &stat), CE_MODE);
}

// Waiting for an answer wakes when all of it is there, however it trickles in, ends
// at its time on a silent line, and gives the caller back its polling on a line
// that hung up.
TEST_F(SerialTest, WaitingForInputEndsWithTheAnswerOrItsTime) {
  auto driver = CreateSystemCommDriver();
  ASSERT_EQ(driver->OpenComm("COM2", 64, 128), 1);
  ASSERT_EQ(driver->SetCommState(1, LinkDcb("COM2")), 0);

  // The answer trickles in a byte every 5 ms, as from a slow line.
  std::thread line([this] {
    for (int i = 0; i < 8; ++i) {
      const uint8_t byte = static_cast<uint8_t>(0x40 + i);
      ASSERT_EQ(::write(master_.Get(), &byte, 1), 1);
      ::poll(nullptr, 0, 5);
    }
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(driver->WaitForInput(1, 2000, 8));
  line.join();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(1500)) << "it waited for its time, not for the answer";
  ComStat stat;
  driver->GetCommError(1, &stat);
  EXPECT_EQ(stat.inQueue, 8) << "it came back before the answer was whole";

  uint8_t buf[8];
  while (driver->ReadComm(1, buf, 1) == 1) {
  }
  const auto silent = std::chrono::steady_clock::now();
  EXPECT_TRUE(driver->WaitForInput(1, 100, 1));
  EXPECT_GE(std::chrono::steady_clock::now() - silent, std::chrono::milliseconds(90));

  // The adapter is pulled: nothing to wait for any more.
  master_.Reset(::open("/dev/null", O_RDONLY));
  EXPECT_FALSE(driver->WaitForInput(1, 100, 1));
  EXPECT_FALSE(driver->WaitForInput(7, 100, 1)) << "no such port";
  driver->CloseComm(1);
}

TEST_F(SerialTest, BadSettingsAreRefused) {
  auto driver = CreateSystemCommDriver();
  ASSERT_EQ(driver->OpenComm("COM2", 64, 128), 1);
  DCB dcb = LinkDcb("COM2");
  struct Case {
    void (*change)(DCB&);
    int code;
  };
  for (Case c :
       {Case{[](DCB& d) { d.baudRate = 2401; }, IE_BAUDRATE},
        Case{[](DCB& d) { d.byteSize = 9; }, IE_BYTESIZE}, Case{[](DCB& d) { d.parity = 'x'; }, IE_DEFAULT},
        Case{[](DCB& d) { d.stopBits = 3; }, IE_DEFAULT}}) {
    DCB bad = dcb;
    c.change(bad);
    EXPECT_EQ(driver->SetCommState(1, bad), c.code);
  }
  EXPECT_EQ(driver->SetCommState(0, dcb), IE_NOPEN) << "COM1 is not open";
}

TEST_F(SerialTest, SecondProgramGetsAlreadyOpenAndStillReachesTheLine) {
  auto first = CreateSystemCommDriver();
  auto second = CreateSystemCommDriver();
  ASSERT_EQ(first->OpenComm("COM2", 64, 128), 1);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%10d\n", static_cast<int>(::getpid()));
  EXPECT_EQ(ReadFile(LockFile()), expected);
  EXPECT_EQ(first->OpenComm("COM2", 64, 128), IE_OPEN) << "a second open in the same program";

  EXPECT_EQ(second->OpenComm("COM2", 64, 128), IE_OPEN);
  ASSERT_EQ(second->SetCommState(1, LinkDcb("COM2")), 0);
  const uint8_t stop = 0x61;
  EXPECT_EQ(second->WriteComm(1, &stop, 1), 1);
  EXPECT_EQ(Drain(master_.Get(), 1), "\x61");

  // The owner closes; the sharer's next open (its reaction to CloseCOM_Msg) makes it the owner.
  EXPECT_EQ(first->CloseComm(1), 0);
  EXPECT_NE(::access(LockFile().c_str(), F_OK), 0) << "the lock goes with the port";
  EXPECT_EQ(second->OpenComm("COM2", 64, 128), 1);
  EXPECT_EQ(ReadFile(LockFile()), expected);
  EXPECT_EQ(first->OpenComm("COM2", 64, 128), IE_OPEN);
  first.reset();
  EXPECT_EQ(::access(LockFile().c_str(), F_OK), 0) << "a sharer leaves the owner's lock alone";
  second.reset();
  EXPECT_NE(::access(LockFile().c_str(), F_OK), 0) << "destroying the driver releases the lock";
}

TEST_F(SerialTest, StaleOrDamagedLockIsTakenOverButALiveOneIsNot) {
  char live[16];
  std::snprintf(live, sizeof live, "%10d\n", static_cast<int>(::getpid()));
  char dead[16];
  std::snprintf(dead, sizeof dead, "%10d\n", static_cast<int>(DeadPid()));
  for (std::string content : {std::string(dead), std::string("garbage\n"), std::string()}) {
    std::ofstream(LockFile(), std::ios::trunc) << content;
    auto driver = CreateSystemCommDriver();
    EXPECT_EQ(driver->OpenComm("COM2", 64, 128), 1) << "lock held by '" << content << "'";
    EXPECT_EQ(ReadFile(LockFile()), live);
  }
  // Init is always alive: someone else's lock is respected.
  std::ofstream(LockFile(), std::ios::trunc) << "         1\n";
  auto driver = CreateSystemCommDriver();
  EXPECT_EQ(driver->OpenComm("COM2", 64, 128), IE_OPEN);
  EXPECT_EQ(driver->CloseComm(1), 0);
  EXPECT_EQ(ReadFile(LockFile()), "         1\n");
}

TEST_F(SerialTest, TransactionHoldsTheDeviceAndNestsByCount) {
  auto driver = CreateSystemCommDriver();
  ASSERT_EQ(driver->OpenComm("COM2", 64, 128), 1);
  const UniqueFd probe(::open(name_, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(probe.Valid());
  auto lockedByDriver = [&] {
    if (::flock(probe.Get(), LOCK_EX | LOCK_NB) != 0) return true;
    ::flock(probe.Get(), LOCK_UN);
    return false;
  };
  EXPECT_FALSE(lockedByDriver());
  driver->BeginTransaction(1);
  driver->BeginTransaction(1);
  EXPECT_TRUE(lockedByDriver());
  driver->EndTransaction(1);
  EXPECT_TRUE(lockedByDriver()) << "the outer transaction still runs";
  driver->EndTransaction(1);
  EXPECT_FALSE(lockedByDriver());
  driver->EndTransaction(1);  // unbalanced: harmless
  EXPECT_FALSE(lockedByDriver());
}

TEST_F(SerialTest, TransactionsOfTwoProcessesNeverInterleave) {
  auto owner = CreateSystemCommDriver();
  ASSERT_EQ(owner->OpenComm("COM2", 64, 128), 1);
  ASSERT_EQ(owner->SetCommState(1, LinkDcb("COM2")), 0);
  Pipe ready, go;
  ASSERT_TRUE(ready.Valid() && go.Valid());
  owner->BeginTransaction(1);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other program: shares the port, writes one byte outside any explicit transaction.
    auto other = CreateSystemCommDriver();
    int rc = other->OpenComm("COM2", 64, 128);
    char c = rc == IE_OPEN ? 'y' : 'n';
    if (::write(ready.out.Get(), &c, 1) != 1) ::_exit(2);
    if (::read(go.in.Get(), &c, 1) != 1) ::_exit(3);
    const uint8_t b = 'B';
    int written = other->WriteComm(1, &b, 1);
    other->CloseComm(1);
    ::_exit(written == 1 && rc == IE_OPEN ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(ready.in.Get(), &c, 1), 1);
  EXPECT_EQ(c, 'y') << "the child sees the port already open";
  ASSERT_EQ(::write(go.out.Get(), "g", 1), 1);
  // The child's write is under way and waits for the line: ours goes on meanwhile.
  ASSERT_TRUE(SomeoneWaitsForTheLine(LockFile() + ".want")) << "the child never asked for the line";
  const uint8_t a1 = 'A', a2 = 'a';
  EXPECT_EQ(owner->WriteComm(1, &a1, 1), 1);
  EXPECT_EQ(owner->WriteComm(1, &a2, 1), 1);
  owner->EndTransaction(1);
  EXPECT_EQ(Drain(master_.Get(), 3, 3000), "AaB");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A listening socket on the loopback; port() is where it listens.
class Listener {
 public:
  Listener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_.Get(), 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  int Accept() { return ::accept(fd_.Get(), nullptr, nullptr); }
  int port() const { return port_; }
  int fd() const { return fd_.Get(); }

 private:
  UniqueFd fd_;
  int port_ = 0;
};

// What two programs sharing one port did: every transaction's start and end as
// they saw it ('a'/'A' the busy one, 'b'/'B' the paced one), the longest wait
// of the paced one for its transaction, and how many it had.
struct Contention {
  std::string events;
  std::string line;  // the bytes that reached the line, in order
  int longestWaitMs = -1;
  int pacedTransactions = 0;
};

// Forks the two programs. The busy one (think of a feedback poller) begins its
// next transaction the moment it ends one; the paced one (drive commands) takes
// kPaced transactions with a pause in between. Each writes its start byte, holds
// the line for a millisecond as a request and its answer would, and writes its
// end byte. drain returns the line's bytes as they arrive.
Contention Contend(const std::string& port, int handle, const std::function<std::string()>& drain) {
  constexpr int kPaced = 25;
  Pipe events, stop, result, started;
  if (!events.Valid() || !stop.Valid() || !result.Valid() || !started.Valid()) return {};
  auto program = [&](bool busy) {
    ::alarm(20);  // a hang fails the test instead of stalling it
    auto driver = CreateSystemCommDriver();
    int rc = driver->OpenComm(port, 64, 128);
    if (rc != handle && rc != IE_OPEN) ::_exit(2);
    const uint8_t begin = busy ? 'a' : 'b', end = busy ? 'A' : 'B';
    auto transaction = [&] {
      CommTransaction t(*driver, handle);
      bool ok = ::write(events.out.Get(), &begin, 1) == 1 && driver->WriteComm(handle, &begin, 1) == 1;
      ::poll(nullptr, 0, 1);  // the request's answer on its way
      ok = ::write(events.out.Get(), &end, 1) == 1 && driver->WriteComm(handle, &end, 1) == 1 && ok;
      return ok;
    };
    if (busy) {
      for (bool first = true;; first = false) {
        pollfd pfd{stop.in.Get(), POLLIN, 0};
        if (::poll(&pfd, 1, 0) > 0) break;
        if (!transaction()) ::_exit(3);
        if (first && ::write(started.out.Get(), "s", 1) != 1) ::_exit(5);
      }
    } else {
      char c;
      if (::read(started.in.Get(), &c, 1) != 1) ::_exit(5);  // the busy one is under way
      int longest = 0;
      for (int i = 0; i < kPaced; ++i) {
        auto start = std::chrono::steady_clock::now();
        driver->BeginTransaction(handle);
        auto waited = std::chrono::steady_clock::now() - start;
        longest =
            std::max(longest, int(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
        bool ok = transaction();
        driver->EndTransaction(handle);
        if (!ok) ::_exit(3);
        ::poll(nullptr, 0, 10);  // the next drive command comes a little later
      }
      int report[2] = {longest, kPaced};
      if (::write(result.out.Get(), report, sizeof report) != sizeof report) ::_exit(4);
    }
    driver->CloseComm(handle);
    ::_exit(0);
  };
  pid_t busy = ::fork();
  if (busy == 0) program(true);
  pid_t paced = ::fork();
  if (paced == 0) program(false);
  events.out.Reset();  // so that the end of both programs ends the events
  result.out.Reset();

  Contention out;
  bool pacedDone = false, busyStopped = false;
  for (;;) {
    out.line += drain();
    char buf[256];
    pollfd pfd{events.in.Get(), POLLIN, 0};
    if (::poll(&pfd, 1, 5) > 0) {
      ssize_t n = ::read(events.in.Get(), buf, sizeof buf);
      if (n == 0) break;  // both programs have ended
      if (n > 0) out.events.append(buf, n);
    }
    if (!pacedDone) {
      int status = 0;
      pacedDone = ::waitpid(paced, &status, WNOHANG) == paced;
      if (pacedDone) {
        int report[2];
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            ::read(result.in.Get(), report, sizeof report) == sizeof report) {
          out.longestWaitMs = report[0];
          out.pacedTransactions = report[1];
        }
      }
    }
    if (pacedDone && !busyStopped) {
      busyStopped = ::write(stop.out.Get(), "s", 1) == 1;
    }
  }
  int status = 0;
  ::waitpid(busy, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.longestWaitMs = -1;
  // Every event byte went to the line too: the last ones may still be on their way.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (out.line.size() < out.events.size() && std::chrono::steady_clock::now() < deadline) {
    const std::string more = drain();
    if (more.empty()) ::poll(nullptr, 0, 1);
    out.line += more;
  }
  return out;
}

// A program that takes its transactions back to back must not starve the other
// one: each of the other's transactions gets the line within a short time (not
// the last-resort bound of seconds), and no two transactions ever interleave.
TEST_F(SerialTest, BackToBackTransactionsLeaveTheLineToTheOtherProgram) {
  Listener server;
  MapPort("COM3", "tcp:127.0.0.1:" + std::to_string(server.port()));
  struct Case {
    const char* what;
    std::string port;
    int handle;
  };
  for (const Case& c : {Case{"serial device", "COM2", 1}, Case{"tcp endpoint", "COM3", 2}}) {
    std::vector<UniqueFd> peers;
    auto drain = [&] {
      std::string got;
      if (c.handle == 2) {
        pollfd pfd{server.fd(), POLLIN, 0};
        if (peers.size() < 2 && ::poll(&pfd, 1, 0) > 0) peers.emplace_back(server.Accept());
      }
      std::vector<int> fds{master_.Get()};
      if (c.handle == 2) {
        fds.clear();
        for (const UniqueFd& peer : peers)
          fds.push_back(peer.Get());
      }
      for (int fd : fds) {
        pollfd pfd{fd, POLLIN, 0};
        char buf[4096];
        ssize_t n = ::poll(&pfd, 1, 0) > 0 ? ::read(fd, buf, sizeof buf) : 0;
        if (n > 0) got.append(buf, n);
      }
      return got;
    };
    Contention r = Contend(c.port, c.handle, drain);
    peers.clear();
    SCOPED_TRACE(c.what);
    ASSERT_EQ(r.pacedTransactions, 25) << "a program failed";
    EXPECT_LT(r.longestWaitMs, 200) << "the paced program waited for its transaction";
    // Only whole transactions, one after another.
    std::string rest = r.events;
    size_t pos = 0;
    for (; pos + 1 < rest.size(); pos += 2) {
      bool whole = (rest[pos] == 'a' && rest[pos + 1] == 'A') || (rest[pos] == 'b' && rest[pos + 1] == 'B');
      if (!whole) break;
    }
    EXPECT_EQ(pos, rest.size()) << "interleaved at " << pos << ": "
                                << rest.substr(pos > 10 ? pos - 10 : 0, 30);
    // The busy program really ran between the paced one's transactions.
    size_t first = r.events.find('b'), last = r.events.rfind('B');
    ASSERT_NE(first, std::string::npos);
    EXPECT_GE(std::count(r.events.begin() + first, r.events.begin() + last, 'a'), 25);
    if (c.handle == 1) {
      EXPECT_EQ(r.line, r.events) << "the line carries the transactions as they ran";
    }
  }
}

TEST_F(SerialTest, FullOutputQueueAndStalledLineAreReported) {
  auto driver = CreateSystemCommDriver();
  // A large queue: the pseudo-terminal's own buffer fills first, like a line held by CTS.
  ASSERT_EQ(driver->OpenComm("COM2", 64, 65535), 1);
  DCB dcb = LinkDcb("COM2");
  dcb.ctsTimeout = 30;
  ASSERT_EQ(driver->SetCommState(1, dcb), 0);
  std::vector<uint8_t> block(4096, 0x55);
  int taken = 0;
  int lastWrite = 0;
  for (int i = 0; i < 256; ++i) {
    lastWrite = driver->WriteComm(1, block.data(), static_cast<int>(block.size()));
    taken += lastWrite;
    if (lastWrite < static_cast<int>(block.size())) break;
  }
  ASSERT_LT(lastWrite, static_cast<int>(block.size())) << "the master never reads, so the line must stall";
  EXPECT_EQ(driver->GetCommError(1, nullptr) & CE_CTSTO, CE_CTSTO);
  EXPECT_EQ(driver->GetCommError(1, nullptr), 0) << "reading the error clears it";
  // What was taken reaches the line once the other end reads.
  EXPECT_EQ(Drain(master_.Get(), taken, 5000).size(), static_cast<size_t>(taken));
  driver->CloseComm(1);

  // A small queue: more than it holds is refused as "queue full".
  ASSERT_EQ(driver->OpenComm("COM2", 64, 128), 1);
  ASSERT_EQ(driver->SetCommState(1, LinkDcb("COM2")), 0);
  std::vector<uint8_t> big(200, 0x20);
  int part = driver->WriteComm(1, big.data(), static_cast<int>(big.size()));
  EXPECT_LE(part, 128);
  EXPECT_EQ(driver->GetCommError(1, nullptr) & CE_TXFULL, CE_TXFULL);
}

TEST_F(SerialTest, TcpPortCarriesTheSameByteStream) {
  Listener server;
  MapPort("COM3", "tcp:127.0.0.1:" + std::to_string(server.port()));
  auto driver = CreateSystemCommDriver();
  ASSERT_EQ(driver->OpenComm("COM3", 64, 128), 2) << driver->LastOpenHint().toStdString();
  const UniqueFd peer(server.Accept());
  ASSERT_TRUE(peer.Valid());
  EXPECT_EQ(driver->SetCommState(2, LinkDcb("COM3")), 0);
  const uint8_t request = 0x83;
  EXPECT_EQ(driver->WriteComm(2, &request, 1), 1);
  EXPECT_EQ(Drain(peer.Get(), 1), "\x83");
  ASSERT_EQ(::write(peer.Get(), "\x12\x34", 2), 2);
  uint8_t buf[4];
  int got = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got < 2 && std::chrono::steady_clock::now() < deadline) {
    driver->WaitForInput(2, 100, 2 - got);
    got += driver->ReadComm(2, buf + got, 2 - got);
  }
  ASSERT_EQ(got, 2);
  EXPECT_EQ(buf[0], 0x12);
  EXPECT_EQ(buf[1], 0x34);

  auto second = CreateSystemCommDriver();
  EXPECT_EQ(second->OpenComm("COM3", 64, 128), IE_OPEN) << "the endpoint has an owner too";
  const UniqueFd peer2(server.Accept());
  EXPECT_TRUE(peer2.Valid());
  second.reset();
  EXPECT_EQ(driver->CloseComm(2), 0);
}

TEST_F(SerialTest, TcpErrorsAreExplained) {
  int closedPort;
  {
    Listener gone;
    closedPort = gone.port();
  }
  MapPort("COM1", "tcp:127.0.0.1:" + std::to_string(closedPort));
  MapPort("COM3", "tcp:127.0.0.1:notaport");
  MapPort("COM4", "tcp:no-such-host.invalid:4000");
  auto driver = CreateSystemCommDriver();
  EXPECT_EQ(driver->OpenComm("COM1", 64, 128), IE_HARDWARE);
  EXPECT_TRUE(driver->LastOpenHint().contains("abgelehnt"));
  EXPECT_EQ(driver->OpenComm("COM3", 64, 128), IE_BADID);
  EXPECT_TRUE(driver->LastOpenHint().contains("tcp:RECHNER:PORT"));
  EXPECT_EQ(driver->OpenComm("COM4", 64, 128), IE_BADID);
  EXPECT_FALSE(driver->LastOpenHint().isEmpty());
}

// The endpoint's forms: host and port, a bracketed (IPv6) host; a port out of
// range or a half address is refused before anything is looked up.
TEST_F(SerialTest, TcpAddressFormsAreReadAsWritten) {
  Listener server;
  const std::string port = std::to_string(server.port());
  struct Case {
    std::string device;
    int result;
  };
  const Case cases[] = {
      {"tcp:[127.0.0.1]:" + port, 0}, {"TCP:127.0.0.1:" + port, 0},
      {"tcp:127.0.0.1:0", IE_BADID},  {"tcp:127.0.0.1:65536", IE_BADID},
      {"tcp::" + port, IE_BADID},     {"tcp:[::1]", IE_BADID},
      {"tcp:[::1]" + port, IE_BADID}, {"tcp:127.0.0.1:" + port + "x", IE_BADID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    entries_.clear();
    MapPort("COM3", c.device);
    auto driver = CreateSystemCommDriver();
    const int rc = driver->OpenComm("COM3", 64, 128);
    if (c.result == 0) {
      EXPECT_EQ(rc, 2) << driver->LastOpenHint().toStdString();
      const UniqueFd peer(server.Accept());
      EXPECT_TRUE(peer.Valid());
    } else {
      EXPECT_EQ(rc, c.result);
      EXPECT_TRUE(driver->LastOpenHint().contains("tcp:RECHNER:PORT"))
          << driver->LastOpenHint().toStdString();
    }
  }
}

// The lock goes with its last holder, once, and only while it still names us.
TEST_F(SerialTest, APortLockIsRemovedOnceByItsLastHolderAndOnlyWhileItIsOurs) {
  comm::PortLock first;
  ASSERT_EQ(first.Take("LCK..moved"), comm::LockResult::Owner);
  const std::string path = first.Path();
  EXPECT_EQ(path, LockDir() + "/LCK..moved");
  comm::PortLock second(std::move(first));
  EXPECT_FALSE(first.Owned());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  first.Release();
  EXPECT_EQ(::access(path.c_str(), F_OK), 0) << "a moved-from lock removes nothing";
  comm::PortLock other;
  EXPECT_EQ(other.Take("LCK..moved"), comm::LockResult::OtherOwner) << "a living owner is respected";
  other = std::move(second);
  EXPECT_TRUE(other.Owned());
  EXPECT_EQ(::access(path.c_str(), F_OK), 0);
  other.Release();
  EXPECT_NE(::access(path.c_str(), F_OK), 0) << "released by its holder";

  // Taken over by another program meanwhile (ours looked stale to it): its lock stays.
  {
    comm::PortLock ours;
    ASSERT_EQ(ours.Take("LCK..moved"), comm::LockResult::Owner);
    std::ofstream(path, std::ios::trunc) << "         1\n";
  }
  EXPECT_EQ(ReadFile(path), "         1\n");
}

// The lock folder is shared with every user: what someone planted under the
// lock's name neither holds the program up (a FIFO nobody writes), nor makes
// it write or remove anything elsewhere (a symlink), nor keeps the port locked.
TEST_F(SerialTest, PlantedLockNamesNeitherHangNorReachElsewhere) {
  const std::string outside =
      LockDir() + "/../" + QDir(QString::fromStdString(LockDir())).dirName().toStdString() + ".outside";
  std::ofstream(outside, std::ios::trunc) << "         1\n";
  struct Case {
    const char* what;
    std::function<int()> plant;
  };
  const std::vector<Case> cases{
      {"fifo", [&] { return ::mkfifo(LockFile().c_str(), 0644); }},
      {"symlink to a live lock elsewhere", [&] { return ::symlink(outside.c_str(), LockFile().c_str()); }},
      {"dangling symlink", [&] { return ::symlink((LockDir() + "/nothing").c_str(), LockFile().c_str()); }},
  };
  for (const Case& c : cases) {
    ::unlink(LockFile().c_str());
    ASSERT_EQ(c.plant(), 0) << c.what;
    // In a child that an alarm ends, so a hang fails the test instead of stalling it.
    pid_t child = ::fork();
    if (child == 0) {
      ::alarm(5);
      auto driver = CreateSystemCommDriver();
      ::_exit(driver->OpenComm("COM2", 64, 128) == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.what << ": hung or crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << ": port not opened as its owner";
    struct stat st {};
    ASSERT_EQ(::lstat(LockFile().c_str(), &st), 0) << c.what;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what << ": our own lock replaced it";
    char expected[16];
    std::snprintf(expected, sizeof expected, "%10d\n", static_cast<int>(child));
    EXPECT_EQ(ReadFile(LockFile()), expected) << c.what;
    EXPECT_EQ(ReadFile(outside), "         1\n") << c.what << ": the file behind the link is untouched";
    EXPECT_NE(::access((LockDir() + "/nothing").c_str(), F_OK), 0)
        << c.what << ": nothing created behind the link";
  }
  ::unlink(outside.c_str());
  // Temporary lock names end in six random characters.
  EXPECT_EQ(
      QDir(QString::fromStdString(LockDir())).entryList({"LCK..*.??????"}, QDir::Files | QDir::System).size(),
      0)
      << "no temporary lock file left behind";
}

TEST_F(SerialTest, PlantedTransactionFileOfATcpPortIsNotFollowed) {
  Listener server;
  const std::string endpoint = "127.0.0.1:" + std::to_string(server.port());
  MapPort("COM3", "tcp:" + endpoint);
  std::string txFile = LockDir() + "/LCK..tcp_" + endpoint + ".tx";
  txFile[txFile.rfind(':')] = '_';
  const std::string behind = LockDir() + "/created-by-the-link";
  ASSERT_EQ(::symlink(behind.c_str(), txFile.c_str()), 0);
  auto driver = CreateSystemCommDriver();
  ASSERT_EQ(driver->OpenComm("COM3", 64, 128), 2) << driver->LastOpenHint().toStdString();
  const UniqueFd peer(server.Accept());
  EXPECT_NE(::access(behind.c_str(), F_OK), 0) << "the link made us create a file elsewhere";
  struct stat st {};
  ASSERT_EQ(::lstat(txFile.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(driver->CloseComm(2), 0);
}

}  // namespace
}  // namespace platform
