// End to end: the taviro-sim program and the test harness on a pseudo-terminal.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sim_process.h"

#include "simulator/sim_harness.h"

namespace sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Opens a slave the way the suite opens a serial port: raw, 2400 8N2.
int OpenPort(const std::string& path) {
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios tio{};
  tcgetattr(fd, &tio);
  // Raw mode switches off echo, line buffering, CR and LF translation and XON/XOFF handling.
  // Without it bytes such as 0x0D or 0x11 would be changed or swallowed on their way.
  cfmakeraw(&tio);
  cfsetispeed(&tio, B2400);
  cfsetospeed(&tio, B2400);
  tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

// Returns what came before the deadline, which may be less than count. Tests use an empty result
// with a short timeout to show that nothing was answered.
Bytes ReadBytes(int fd, size_t count, int timeoutMs = 2000) {
  Bytes got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    uint8_t buf[64];
    // Never asks for more than is still missing, so the bytes of a later answer stay in the
    // descriptor for the next call.
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, count - got.size()));
    // At the end of a connection read gives 0 and the loop runs on to its deadline, so a closed
    // peer looks like a silent one here. Tests that need the difference call read themselves.
    if (n > 0) got.insert(got.end(), buf, buf + n);
  }
  return got;
}

void Write(int fd, const Bytes& bytes) {
  // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

// The program itself, started with its options, stopped with SIGTERM.
class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    const testing::SimProcess process = testing::SpawnSimulator(std::move(args));
    pid_ = process.pid;
    out_ = process.out;
  }
  // Stops the child even when a failed ASSERT ends the test early, so no simulator is left
  // running.
  ~Program() {
    Stop();
    if (out_ >= 0) ::close(out_);
  }
  std::string Line(int timeoutMs = 5000) { return testing::ReadLine(out_, timeoutMs); }
  int Stop() {
    // Once the child is reaped pid_ is -1, and kill with -1 would signal every process the user
    // may reach. A repeated call, or one after Wait(), therefore just returns the stored status.
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // Death by a signal gives -1, so a result of 0 shows that the program caught SIGTERM and ended
    // in its own way.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }
  // For a program expected to end by itself: no signal is sent and there is no time limit.
  // Clearing pid_ keeps the destructor from signalling a process that is already reaped.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
};

// A directory of its own for each test, removed with all its contents. Declare it before the
// Program or SimHarness that uses it: destruction runs backwards, so the simulator has stopped
// before its files go.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/taviro-sim-test-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Returns the records of one kind in file order, but checks every line of the log for being a JSON
// object. The tests call it after Stop(), when nothing more is being written.
std::vector<QJsonObject> ReadLog(const std::string& path, const QString& kind) {
  std::vector<QJsonObject> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    EXPECT_FALSE(o.isEmpty()) << "not JSON: " << line;
    if (o["kind"].toString() == kind) out.push_back(o);
  }
  return out;
}

TEST(SimProgram, ServesAProgramOnAPseudoTerminalAndLogsWhatItDecoded) {
  TempDir dir;
  const std::string log = dir / "sim.log";
  const std::string link = dir / "COM1";
  Program program({"--no-pacing", "--log", log, "--link", link, "--control", dir / "ctl", "--scenario",
                   std::string(TAVIRO_TEST_DATA) + "/station.scn"});
  // The first output line names the endpoint. Reading it also serves as the start signal: the test
  // expects the link to be in place from here on.
  const std::string slave = program.Line();
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
  // readlink adds no terminator; the zeroed array and the size less one supply it.
  char target[256] = {};
  ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(slave, target);

  // The scenario sets 1.1 and 2.16 at once, then prints the state.
  const QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(program.Line())).object();
  ASSERT_FALSE(state.isEmpty());
  EXPECT_TRUE(state["powered"].toBool());

  const int port = OpenPort(link);  // through the link, as a program configured with it would
  ASSERT_GE(port, 0);
  // Go, speed 0 for loco 79, and then 34, the first half of a switching command whose address 12
  // opens the next write.
  Write(port, {0x60, 0x00, 0x4F, 34});
  Write(port, {12, 0x20, 0x82});  // the switching command arrives split across two reads
  // 0x82 asks for modules 1 and 2, two bytes each with the lowest contact in the highest bit. Read
  // that way, 00 01 is contact 16 of the first module and 80 00 is contact 1 of the second.
  EXPECT_EQ(ReadBytes(port, 4), (Bytes{0x00, 0x01, 0x80, 0x00}));
  Write(port, {0x0D, 0x0A, 0x11});  // bytes a terminal would eat: CR as drive value 13, LF as loco 10, XON
  EXPECT_TRUE(ReadBytes(port, 1, 100).empty()) << "nothing answers a drive command or a broken byte";
  ::close(port);

  // Stopping comes before the log is read, because the lone 0x11 is reported as broken only at
  // exit.
  EXPECT_EQ(program.Stop(), 0);
  struct stat st {};
  EXPECT_NE(::lstat(link.c_str(), &st), 0) << "the link is removed at exit";

  const auto switches = ReadLog(log, "switch");
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches[0]["address"].toInt(), 12);
  EXPECT_EQ(switches[0]["output"].toString(), "red");
  const auto drives = ReadLog(log, "drive");
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0]["address"].toInt(), 79);
  EXPECT_EQ(drives[1]["address"].toInt(), 10);
  EXPECT_EQ(drives[1]["speed"].toInt(), 13);
  EXPECT_EQ(ReadLog(log, "broken").size(), 1u)
      << "the lone XON byte 0x11 waits for an address and is cut at exit";
  EXPECT_EQ(ReadLog(log, "go").size(), 1u);
  EXPECT_EQ(ReadLog(log, "feedback")[0]["answer"].toString(), "00018000");
}

TEST(SimProgram, RefusesABadScenarioNamingEveryBadLine) {
  TempDir dir;
  { std::ofstream(dir / "bad.scn") << "set 1.1\nwait soon\nset 40.1\n"; }
  const std::string command = std::string(TAVIRO_BIN_DIR) + "/taviro-sim --no-pacing --scenario '" +
                              (dir / "bad.scn") + "' 2>'" + (dir / "err") + "'";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream err(dir / "err");
  const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Zeile 2: Wartezeit \"soon\""), std::string::npos) << text;
  EXPECT_NE(text.find("Zeile 3: Modul 40"), std::string::npos) << text;
}

TEST(SimProgram, ReplacesAnOldLinkLeftByAnEarlierRun) {
  TempDir dir;
  // The target does not exist, so a check that follows the link would find nothing at this path,
  // while creating a new link there would still fail.
  ASSERT_EQ(::symlink("/dev/pts/gone", (dir / "COM1").c_str()), 0);
  Program program({"--no-pacing", "--link", dir / "COM1"});
  const std::string slave = program.Line();
  char target[256] = {};
  ASSERT_GT(::readlink((dir / "COM1").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(slave, target);
}

TEST(SimProgram, KeepsAFileThatStandsWhereTheLinkShouldGo) {
  TempDir dir;
  { std::ofstream(dir / "COM1") << "mine"; }
  Program program({"--no-pacing", "--link", dir / "COM1"});
  // Wait() and not Stop(), since the program has to give up by itself. The exit code differs from
  // the 2 of a bad scenario.
  EXPECT_EQ(program.Wait(), 1);
  std::ifstream in(dir / "COM1");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "mine");
}

TEST(SimProgram, PacesAnswersLikeA2400BaudLine) {
  TempDir dir;
  // The only program here started without --no-pacing, so the byte times of the line apply.
  Program program({"--log", dir / "log"});
  const std::string slave = program.Line();
  const int port = OpenPort(slave);
  ASSERT_GE(port, 0);
  const auto start = std::chrono::steady_clock::now();
  // 0x8A asks for modules 1 to 10, which makes twenty answer bytes. The clock starts before this
  // write so that the request's own byte time is counted.
  Write(port, {0x80 + 10});
  EXPECT_EQ(ReadBytes(port, 20).size(), 20u);
  // One request byte and twenty answer bytes of 11 bits each can not take less than 21 byte times.
  const auto took = std::chrono::steady_clock::now() - start;
  // Eleven bits at 2400 baud take about 4583 microseconds, so 21 bytes take 96243; 1000 are
  // allowed for rounding and timers. There is no upper limit, as a loaded machine may be slower.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(took).count(), 21 * 4583 - 1000);
  ::close(port);
}

// Returns a connected descriptor for the caller to close, or -1 when the connection is refused.
int ConnectTcp(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(SimProgram, ServesOneTcpClientAtATime) {
  TempDir dir;
  const std::string log = dir / "log";
  // Port 0 lets the system choose a free port, so parallel runs do not collide. The number is then
  // read from the endpoint line.
  Program program({"--no-pacing", "--tcp", "0", "--log", log});
  const std::string endpoint = program.Line();
  ASSERT_EQ(endpoint.rfind("tcp:127.0.0.1:", 0), 0u) << endpoint;
  const int port = std::stoi(endpoint.substr(14));

  const int first = ConnectTcp(port);
  ASSERT_GE(first, 0);
  Write(first, {0x81});
  // The answer also proves that the first client has been taken before the second one tries.
  EXPECT_EQ(ReadBytes(first, 2), (Bytes{0, 0}));
  // The kernel completes the connection before the program decides about it, so a client turned
  // away still connects and then finds the end of the stream.
  const int second = ConnectTcp(port);
  ASSERT_GE(second, 0);
  EXPECT_TRUE(ReadBytes(second, 1, 300).empty()) << "the second client is turned away";
  char ch;
  EXPECT_EQ(::read(second, &ch, 1), 0) << "and its connection closed";
  ::close(second);

  Write(first, {33});  // half a command, then the client leaves
  ::close(first);
  const int third = ConnectTcp(port);  // the line is free again
  ASSERT_GE(third, 0);
  Write(third, {0xC1});
  // 0xC1 asks for module 1 alone. Had the 33 of the first client been kept, this byte would have
  // become its address and no answer would come.
  EXPECT_EQ(ReadBytes(third, 2), (Bytes{0, 0}));
  ::close(third);
  EXPECT_EQ(program.Stop(), 0);

  std::vector<std::string> events;
  for (const QJsonObject& o : ReadLog(log, "client"))
    events.push_back(o["event"].toString().toStdString());
  EXPECT_EQ(events,
            (std::vector<std::string>{"connected", "rejected", "disconnected", "connected", "disconnected"}));
  const auto broken = ReadLog(log, "broken");
  ASSERT_EQ(broken.size(), 1u);
  // The bytes are logged in hexadecimal: 21 is the 33 left without an address.
  EXPECT_EQ(broken[0]["bytes"].toString(), "21");
}

// Sends lines on one control connection and reads n reply lines.
std::vector<std::string> Control(const std::string& path, const std::string& lines, size_t n) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  std::vector<std::string> replies;
  // When connecting fails or the lines are not written whole, the result is empty and the caller's
  // comparison fails.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::write(fd, lines.data(), lines.size()) == ssize_t(lines.size())) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) < n &&
           std::chrono::steady_clock::now() < deadline) {
      // Reads one byte at a time, so the loop ends exactly at the nth newline and not after a
      // timeout spent on bytes that never come.
      for (const uint8_t b : ReadBytes(fd, 1, 50))
        text += static_cast<char>(b);
    }
    size_t pos = 0, nl;
    while ((nl = text.find('\n', pos)) != std::string::npos && replies.size() < n) {
      replies.push_back(text.substr(pos, nl - pos));
      pos = nl + 1;
    }
  }
  ::close(fd);
  return replies;
}

TEST(SimProgram, UnplugOnTcpClosesTheClientAndTakesNoneUntilPlug) {
  TempDir dir;
  const std::string control = dir / "ctl";
  Program program({"--no-pacing", "--tcp", "0", "--control", control});
  const std::string endpoint = program.Line();
  const int port = std::stoi(endpoint.substr(14));
  const int client = ConnectTcp(port);
  ASSERT_GE(client, 0);
  Write(client, {0x81});
  // Waiting for the answer makes sure that the client is being served when the plug comes out.
  EXPECT_EQ(ReadBytes(client, 2), (Bytes{0, 0}));

  EXPECT_EQ(Control(control, "unplug\n", 1), std::vector<std::string>{"ok"});
  char ch;
  EXPECT_EQ(::read(client, &ch, 1), 0) << "the client's connection is closed";
  ::close(client);
  // A refused connection, unlike the rejected second client, means that the program is not
  // listening at all.
  EXPECT_LT(ConnectTcp(port), 0) << "nobody is taken while the plug is out";

  EXPECT_EQ(Control(control, "plug\n", 1), std::vector<std::string>{"ok"});
  const int again = ConnectTcp(port);
  ASSERT_GE(again, 0) << "the same port again";
  Write(again, {0x81});
  EXPECT_EQ(ReadBytes(again, 2), (Bytes{0, 0}));
  ::close(again);
  EXPECT_EQ(program.Stop(), 0);
}

TEST(SimProgram, ControlSocketRunsStepsInOrderAndHoldsThemBackDuringAWait) {
  TempDir dir;
  const std::string control = dir / "ctl";
  Program program({"--no-pacing", "--control", control});
  const std::string slave = program.Line();
  const int port = OpenPort(slave);
  ASSERT_GE(port, 0);

  // Five lines give five replies, but not in the order sent: "set 1.1", then "bogus", then the
  // wait, "set 1.2" and "state".
  const auto replies = Control(control, "set 1.1\nwait 300\nset 1.2\nbogus\nstate\n", 5);
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0], "ok");
  // The bad line is answered at once; the steps behind the wait come after it.
  EXPECT_EQ(replies[1].rfind("Fehler: unbekannter Befehl \"bogus\"", 0), 0u) << replies[1];
  EXPECT_EQ(replies[2], "ok");
  EXPECT_EQ(replies[3], "ok");
  const QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(replies[4])).object();
  // Two occupied contacts show that "state" ran after "set 1.2" and did not overtake the wait.
  EXPECT_EQ(state["occupied"].toArray().size(), 2) << replies[4];
  Write(port, {0x81});
  // Contact 1 is bit 0x80 and contact 2 is bit 0x40, together 0xC0.
  EXPECT_EQ(ReadBytes(port, 2), (Bytes{0xC0, 0x00}));
  ::close(port);
  EXPECT_EQ(program.Stop(), 0);
  struct stat st {};
  EXPECT_NE(::lstat(control.c_str(), &st), 0) << "the control socket is removed at exit";
}

// Each test of this fixture runs once for every mode listed at the end, so both ways of running
// the simulator must behave alike.
class HarnessTest : public ::testing::TestWithParam<SimHarness::Mode> {};

TEST_P(HarnessTest, GivesALineTheContactsAndTheLog) {
  SimHarness::Options options;
  options.mode = GetParam();
  // Short enough that the switch output, which the test never turns off, brings the warning
  // quickly.
  options.maxEnergisedMs = 100;
  SimHarness sim(options);
  ASSERT_TRUE(sim.Start()) << sim.ErrorText();
  const int port = OpenPort(sim.SlavePath());
  ASSERT_GE(port, 0) << sim.SlavePath();

  ASSERT_TRUE(sim.SetContact(3, 12, true));
  Write(port, {0x83});
  // Modules 1 to 3 give six bytes, and module 3 has the last two. Contact 12 is the fourth of the
  // second byte's contacts 9 to 16, hence 0x10.
  EXPECT_EQ(ReadBytes(port, 6), (Bytes{0, 0, 0, 0, 0x00, 0x10}));

  Write(port, {34, 7});
  ASSERT_TRUE(sim.WaitForLog("warning", 1)) << "an output left on past 100 ms is reported";
  const auto switches = sim.Records("switch");
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches[0]["address"].toInt(), 7);
  EXPECT_EQ(sim.Records("warning")[0]["warning"].toString(), "energised");

  const QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(sim.StateJson())).object();
  EXPECT_EQ(state["energisedAddress"].toInt(), 7);
  EXPECT_EQ(sim.Command("power sideways").rfind("Fehler: ", 0), 0u);
  EXPECT_EQ(sim.Command("power off"), "ok");
  Write(port, {0x81});
  // Without power a feedback request gets no answer at all, not even zeros.
  EXPECT_TRUE(ReadBytes(port, 2, 200).empty());
  ::close(port);

  // The path is fetched while the harness still runs, for the check after Stop().
  const std::string log = sim.LogPath();
  sim.Stop();
  EXPECT_FALSE(sim.Running());
  struct stat st {};
  EXPECT_NE(::stat(log.c_str(), &st), 0) << "the harness cleans up after itself";
}

// Gives an empty string when there is no link, so a comparison with a real path fails.
std::string LinkTarget(const std::string& link) {
  char target[256];
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

TEST_P(HarnessTest, UnplugHangsUpTheLineAndPlugPutsANewOneBehindTheSameLink) {
  TempDir dir;
  SimHarness::Options options;
  options.mode = GetParam();
  options.linkPath = dir / "ttyUSB0";
  SimHarness sim(options);
  ASSERT_TRUE(sim.Start()) << sim.ErrorText();
  ASSERT_EQ(LinkTarget(options.linkPath), sim.SlavePath());
  const int before = OpenPort(options.linkPath);
  ASSERT_GE(before, 0);
  // A poll and half a switching command in one write: once the answer is here, the
  // half command has reached the interface too when the plug comes out.
  Write(before, {0x81, 33});
  EXPECT_EQ(ReadBytes(before, 2), (Bytes{0, 0}));

  ASSERT_EQ(sim.Command("unplug"), "ok");
  // The program's port is dead: a write fails, a read finds the end, poll says hung up.
  const uint8_t request = 0x81;
  EXPECT_EQ(::write(before, &request, 1), -1);
  // errno is read directly after the write, before another call can change it.
  EXPECT_EQ(errno, EIO);
  pollfd p{before, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 1000), 1);
  // poll reports POLLHUP whether or not it was asked for, so POLLIN alone is enough in the
  // request.
  EXPECT_TRUE(p.revents & POLLHUP) << p.revents;
  struct stat st {};
  EXPECT_NE(::lstat(options.linkPath.c_str(), &st), 0) << "the device is gone with the adapter";
  EXPECT_LT(::open(options.linkPath.c_str(), O_RDWR | O_NOCTTY), 0);
  EXPECT_EQ(sim.Command("unplug"), "Fehler: Die Leitung ist schon ausgesteckt");
  const QJsonObject out = QJsonDocument::fromJson(QByteArray::fromStdString(sim.StateJson())).object();
  EXPECT_EQ(out["plugged"], QJsonValue(false)) << sim.StateJson();

  ASSERT_EQ(sim.Command("plug"), "ok");
  EXPECT_EQ(sim.Command("plug"), "Fehler: Die Leitung ist schon eingesteckt");
  const auto events = sim.Records("line");
  // The refused second "unplug" and second "plug" leave no record; only real changes of the line
  // do.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"].toString(), "unplugged");
  // SlavePath() still names the first line after the plug is back. The new name has to be taken
  // from the link or from the "plugged" record.
  EXPECT_EQ(events[0]["endpoint"].toString().toStdString(), sim.SlavePath());
  EXPECT_EQ(events[1]["event"].toString(), "plugged");
  const std::string fresh = events[1]["endpoint"].toString().toStdString();
  EXPECT_EQ(LinkTarget(options.linkPath), fresh);
  EXPECT_NE(fresh, sim.SlavePath()) << "the old port is still open, so the new line has a name of its own";
  // The old port stays dead; the same name opens the new line, which answers.
  EXPECT_EQ(::write(before, &request, 1), -1);
  ::close(before);
  const int after = OpenPort(options.linkPath);
  ASSERT_GE(after, 0);
  ASSERT_TRUE(sim.SetContact(1, 16, true));
  Write(after, {0x81});
  EXPECT_EQ(ReadBytes(after, 2), (Bytes{0x00, 0x01})) << "the layout's state outlives the plug";
  ::close(after);
  const QJsonObject in = QJsonDocument::fromJson(QByteArray::fromStdString(sim.StateJson())).object();
  EXPECT_EQ(in["plugged"], QJsonValue(true));
  // The half command did not wait for the next line's bytes.
  const auto broken = sim.Records("broken");
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0]["bytes"].toString(), "21");
  // Had the 33 survived the unplugging, the 0x81 sent on the new line would have been taken as its
  // address: a switch command for 129 in the log, and no answer to the poll.
  EXPECT_TRUE(sim.Records("switch").empty());

  sim.Stop();
  EXPECT_NE(::lstat(options.linkPath.c_str(), &st), 0) << "the link goes at the end";
}

INSTANTIATE_TEST_SUITE_P(Modes, HarnessTest,
                         ::testing::Values(SimHarness::Mode::InProcess, SimHarness::Mode::ChildProcess),
                         [](const auto& info) {
                           // The mode's name becomes part of the test's name, where GoogleTest
                           // accepts only letters, digits and underscores.
                           return info.param == SimHarness::Mode::InProcess ? "InProcess" : "ChildProcess";
                         });

}  // namespace
}  // namespace sim
