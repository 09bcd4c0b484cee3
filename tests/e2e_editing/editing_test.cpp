// Drawing a layout as a user does: the signal box on a real X display, the palettes
// clicked and the keys pressed through the X server (xdotool), the pages saved
// through the file dialog, and the files read back here.
//
// Needs Xvfb, a window manager (openbox) and xdotool; without Xvfb it skips.
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "diagrams/demo/demo_page.h"
#include "diagrams/model/page_file.h"
#include "diagrams/palettes/model/element_palette_model.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "elements/tracks/track.h"
#include "simulator/sim_harness.h"
#include "tests/e2e/x_display.h"

namespace taviro {
namespace {

using Clock = std::chrono::steady_clock;

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A tool on the test's display; true when it ended with status 0.
bool Tool(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
  return e2e::XDisplay::Instance().Run(program, args, out);
}

bool X(const QStringList& args) {
  const bool ok = Tool("xdotool", args);
  Sleep(150);
  return ok;
}

// One running signal box with its own Windows directory, on the simulator's line.
class SignalBox {
 public:
  SignalBox(const QString& linePath, const QString& lockDir) {
    EXPECT_TRUE(dir_.isValid());
    EXPECT_TRUE(e2e::WriteLineSettings(dir_.path(), linePath));
    process_.setProcessEnvironment(e2e::XDisplay::Instance().ProgramEnvironment(lockDir));
    process_.setWorkingDirectory(dir_.path());
  }
  ~SignalBox() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(5000)) process_.kill();
      process_.waitForFinished(2000);
    }
  }
  // Starts the program and waits for its window; the window id is kept.
  bool Start(const QStringList& files = {}) {
    QStringList args{"--windows-dir", dir_.path(), "--no-splash"};
    process_.start(TAVIRO_BIN_DIR "/taviro", args + files);
    if (!process_.waitForStarted(10000)) return false;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
      QByteArray out;
      if (Tool("xdotool",
               {"search", "--all", "--onlyvisible", "--pid", QString::number(process_.processId()), "--name",
                "^Gleisbildstellwerk$"},
               &out)) {
        window_ = QString::fromLatin1(out.split('\n').first().trimmed());
        Sleep(500);
        return true;
      }
      Sleep(200);
    }
    return false;
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  const QString& Window() const { return window_; }
  QString Errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }
  // The X window of one of this program's palettes.
  QString Palette(const QString& title) const {
    QByteArray out;
    Tool("xdotool",
         {"search", "--all", "--onlyvisible", "--pid", QString::number(process_.processId()), "--name",
          "^" + title + "$"},
         &out);
    return QString::fromLatin1(out.split('\n').first().trimmed());
  }
  bool Activate() { return X({"windowactivate", "--sync", window_}); }
  // Saves the active page under a new name through the file dialog.
  bool SaveAs(const QString& name) {
    if (!Activate() || !X({"key", "alt+d"}) || !X({"key", "u"})) return false;
    Sleep(700);
    if (!X({"key", "ctrl+a"}) || !X({"type", "--delay", "5", Path(name)}) || !X({"key", "Return"}))
      return false;
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end && !QFile::exists(Path(name)))
      Sleep(100);
    Sleep(300);
    return QFile::exists(Path(name));
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString window_;
};

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The top left corner of the active page's drawing area: the first row, below the
// menu, that is white from the left edge on for most of the screen's width (the
// page is maximised).
std::optional<QPoint> PageOrigin() {
  return e2e::XDisplay::Instance().WhiteRunStart(30, 60, 600);
}

struct Placed {
  uint16_t type;
  uint8_t kind;
  int col, row;
};

class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    E2E_NEED_X_DISPLAY();
    ASSERT_TRUE(sim_.Start()) << sim_.ErrorText();
    ASSERT_TRUE(lock_.isValid());
  }
  // A new page, maximised; its drawing area's corner.
  QPoint NewMaximisedPage(SignalBox& box) {
    EXPECT_TRUE(box.Activate());
    EXPECT_TRUE(X({"key", "alt+d"}));
    EXPECT_TRUE(X({"key", "n"}));
    Sleep(800);
    QByteArray out;
    std::optional<QPoint> origin;
    for (int i = 0; i < 20 && !origin; ++i, Sleep(200))
      origin = PageOrigin();
    if (!origin) {
      // Not maximised yet: a double click on the page's title bar.
      const QImage shot = e2e::XDisplay::Instance().Grab();
      shot.save(QDir::temp().filePath("editing_test_newpage.png"));
      EXPECT_TRUE(X({"mousemove", "100", "52", "click", "--repeat", "2", "1"}));
      Sleep(800);
      origin = PageOrigin();
    }
    EXPECT_TRUE(origin.has_value()) << "no page on the screen";
    return origin.value_or(QPoint());
  }
  bool ClickCell(QPoint origin, int grid, int col, int row, const QString& modifier = {}) {
    const QString x = QString::number(origin.x() + col * grid + grid / 2);
    const QString y = QString::number(origin.y() + row * grid + grid / 2);
    if (modifier.isEmpty()) return X({"mousemove", x, y, "click", "1"});
    return X({"mousemove", x, y, "keydown", modifier, "click", "1", "keyup", modifier});
  }

  // The strip of the element palette, which takes the palette's keys when clicked.
  static int StripY(const QString& palette) {
    QByteArray geometry;
    if (!Tool("xdotool", {"getwindowgeometry", "--shell", palette}, &geometry)) return 0;
    for (const QByteArray& line : geometry.split('\n'))
      if (line.startsWith("HEIGHT=")) return line.mid(7).toInt() - 15;
    return 0;
  }
  // Chooses sample `index` of group `group` with the arrow keys, from the first sample on.
  static bool Choose(const QString& palette, int stripY, int group, int index) {
    if (!X({"mousemove", "--window", palette, "75", QString::number(stripY), "click", "1"})) return false;
    QStringList keys{"key", "--delay", "15"};
    for (int i = 0; i < 8; ++i)
      keys << "Up";
    for (int i = 0; i < 16; ++i)
      keys << "Left";
    for (int i = 0; i < group; ++i)
      keys << "Right";
    for (int i = 0; i < index; ++i)
      keys << "Down";
    return X(keys);
  }
  // Opens the properties of the element at the diagram point with a double click,
  // waits for the dialog of that name and types into it: each text ("=...") goes into
  // the field that has the focus, named keys between them move and tick, the last
  // one (Return) is OK. True when the dialog took it all and closed.
  static bool EditInDialog(QPoint origin, QPoint at, const QString& caption, const QStringList& steps) {
    Sleep(600);  // no earlier click makes this a triple click
    if (!X({"mousemove", QString::number(origin.x() + at.x()), QString::number(origin.y() + at.y()), "click",
            "--repeat", "2", "--delay", "60", "1"}))
      return false;
    const QStringList find{"search", "--onlyvisible", "--name", "^" + caption + "$"};
    QByteArray out;
    if (!Tool("xdotool", QStringList{"search", "--sync"} + find.mid(1), &out)) return false;
    // The keys must not reach the page while the window manager still focuses it.
    if (!X({"windowactivate", "--sync", QString::fromLatin1(out.split('\n').first().trimmed())}))
      return false;
    Sleep(200);
    for (const QString& step : steps) {
      const bool typed = step.startsWith('=');
      if (typed ? !(X({"key", "ctrl+a"}) && X({"type", step.mid(1)})) : !X({"key", step})) return false;
    }
    for (int i = 0; i < 30; ++i, Sleep(100))
      if (!Tool("xdotool", find)) return true;
    return false;
  }

  sim::SimHarness sim_{sim::SimHarness::Options{}};
  QTemporaryDir lock_;
};

// A user draws the west end of the demo's station through the palettes and the
// properties dialogs with mouse and keys: the tracks, two turnouts with their
// addresses, two signals with or without train control as the demo has them, and
// the two block borders of the contact tracks. What is saved is the demo page,
// element for element, byte for byte.
TEST_F(EditingTest, APartOfTheDemoPageIsDrawnThroughThePalettesAndTheDialogs) {
  SignalBox box(QString::fromStdString(sim_.SlavePath()), lock_.path());
  ASSERT_TRUE(box.Start());
  const QPoint origin = NewMaximisedPage(box);
  const QString elements = box.Palette("Bausteine");
  const QString tools = box.Palette("Werkzeuge");
  ASSERT_FALSE(elements.isEmpty());
  ASSERT_FALSE(tools.isEmpty());
  const int stripY = StripY(elements);
  ASSERT_GT(stripY, 200);

  PageDocument demo;
  demo::BuildDemoPage(demo);
  std::vector<const Element*> part;
  for (const auto& e : demo.Elements().Elements())
    if (e->X >= 2 * 20 && e->X <= 16 * 20 && e->Y >= 12 * 20 && e->Y <= 14 * 20) part.push_back(e.get());
  ASSERT_GT(part.size(), 25u);

  // Each element from the palette sample of its class, kind and picture; the
  // elements of one sample are placed one after the other.
  const ElementPaletteModel palette(PaletteGroups(), nullptr);
  std::map<std::pair<int, int>, std::vector<const Element*>> bySample;
  for (const Element* e : part) {
    std::optional<std::pair<int, int>> found;
    for (int g = 0; g < palette.GroupCount() && !found; ++g)
      for (int i = 0; i < palette.SampleCount(g) && !found; ++i) {
        const Element& s = palette.Sample(g, i);
        const auto* signal = dynamic_cast<const Signal*>(e);
        if (typeid(s) == typeid(*e) && s.Kind == e->Kind &&
            (!signal || dynamic_cast<const Signal&>(s).pictureStyle == signal->pictureStyle))
          found = std::pair{g, i};
      }
    ASSERT_TRUE(found.has_value()) << e->StreamType() << " kind " << int(e->Kind);
    bySample[*found].push_back(e);
  }
  ASSERT_TRUE(X({"mousemove", "--window", tools, "54", "21", "click", "1"}));  // insert
  for (const auto& [sample, placed] : bySample) {
    ASSERT_TRUE(Choose(elements, stripY, sample.first, sample.second));
    for (const Element* e : placed)
      ASSERT_TRUE(ClickCell(origin, 20, e->X / 20, e->Y / 20));
  }

  // Their addresses, signals and contacts through the dialogs.
  ASSERT_TRUE(X({"mousemove", "--window", tools, "21", "21", "click", "1"}));  // select
  for (const Element* e : part) {
    platform::Rect frame;
    e->GetFrameRect(frame);
    const QPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    if (const auto* turnout = dynamic_cast<const TwoWayTurnout*>(e)) {
      ASSERT_TRUE(EditInDialog(origin, centre, "Weichenparameter",
                               {"=" + QString::number(turnout->decoderAddress), "Return"}));
    } else if (const auto* signal = dynamic_cast<const Signal*>(e)) {
      // Hp0 / Hp1, Hp2 of a three-aspect signal (then past the slow aspect's command),
      // the impulses, train control: a new signal has it, the space bar takes it away.
      QStringList steps{"=" + QString::number(signal->decoderAddress), "Tab"};
      if (const auto* three = dynamic_cast<const ThreeAspectSignal*>(e))
        steps << "=" + QString::number(three->slowAddress) << "Tab"
              << "Tab";
      steps << "Tab";
      if (signal->trainControl == 0) steps << "space";
      ASSERT_TRUE(EditInDialog(origin, centre, "Signalparameter", steps << "Return"));
    } else if (const auto* track = dynamic_cast<const Track*>(e); track && track->Decoder != 0) {
      // Decoder, contact, the block border, and "nach links" for a train leaving by the first end.
      ASSERT_TRUE(track->BlockBorder != 0 && track->TravelDirection == track->EndDirection(0));
      ASSERT_TRUE(
          EditInDialog(origin, centre, "Kontaktgleis",
                       {"=" + QString::number(track->Decoder), "Tab", "=" + QString::number(track->Contact),
                        "Tab", "space", "Tab", "Left", "space", "Return"}));
    } else {
      continue;
    }
    Sleep(300);
  }
  ASSERT_TRUE(box.SaveAs("part.tvr"));

  std::unique_ptr<PageDocument> drawn = ReadPageFile(box.Path("part.tvr"), true, nullptr);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->Elements().Count(), static_cast<int>(part.size()));
  auto record = [](const Element& e) {
    platform::OutStream out;
    out.PutObject(e);
    return out.Data();
  };
  for (const Element* e : part) {
    const Element* mine = nullptr;
    for (const auto& d : drawn->Elements().Elements())
      if (typeid(*d) == typeid(*e) && d->X == e->X && d->Y == e->Y && d->Kind == e->Kind) mine = d.get();
    ASSERT_NE(mine, nullptr) << e->StreamType() << " at " << e->X << "," << e->Y << " was not drawn";
    const QByteArray got = record(*mine), want = record(*e);
    int at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
      ++at;
    EXPECT_EQ(got, want) << e->StreamType() << " at " << e->X << "," << e->Y << ": byte " << at << " is "
                         << (at < got.size() ? int(uint8_t(got[at])) : -1) << ", the demo has "
                         << (at < want.size() ? int(uint8_t(want[at])) : -1);
  }
  if (HasFailure())
    e2e::XDisplay::Instance().Grab().save(QDir::temp().filePath("editing_test_demo_part.png"));
  demo.Elements().Clear();
}

TEST_F(EditingTest, DrawCutPasteIntoAnotherGridSaveAndUndoRedoByteForByte) {
  SignalBox box(QString::fromStdString(sim_.SlavePath()), lock_.path());
  ASSERT_TRUE(box.Start());

  // The first page is maximised with a double click on its title; the pages after it follow.
  box.Activate();
  X({"key", "alt+d"});
  X({"key", "n"});
  Sleep(800);
  X({"mousemove", "100", "52", "click", "--repeat", "2", "--delay", "80", "1"});
  Sleep(800);
  std::optional<QPoint> found = PageOrigin();
  if (!found) e2e::XDisplay::Instance().Grab().save(QDir::temp().filePath("editing_test_first.png"));
  ASSERT_TRUE(found.has_value()) << "no maximised page on the screen";
  const QPoint origin = *found;
  const QString elements = box.Palette("Bausteine");
  const QString tools = box.Palette("Werkzeuge");
  ASSERT_FALSE(elements.isEmpty()) << "no element palette";
  ASSERT_FALSE(tools.isEmpty()) << "no tools palette";
  ASSERT_TRUE(box.SaveAs("empty.tvr"));

  // One sample of every group, 0 to 16: the first of each, reached with the arrow keys.
  const ElementPaletteModel palette(PaletteGroups(), nullptr);
  ASSERT_EQ(palette.GroupCount(), 17);
  QByteArray geometry;
  ASSERT_TRUE(Tool("xdotool", {"getwindowgeometry", "--shell", elements}, &geometry));
  int stripY = 0;
  for (const QByteArray& line : geometry.split('\n'))
    if (line.startsWith("HEIGHT=")) stripY = line.mid(7).toInt() - 15;
  ASSERT_GT(stripY, 200);
  ASSERT_TRUE(X({"mousemove", "--window", tools, "54", "21", "click", "1"}));  // insert

  std::vector<Placed> placed;
  for (int g = 0; g < palette.GroupCount(); ++g) {
    if (g > 0) {
      // A click on the label strip gives the palette the keys; the right arrow the next group.
      ASSERT_TRUE(X({"mousemove", "--window", elements, "75", QString::number(stripY), "click", "1"}));
      ASSERT_TRUE(X({"key", "Right"}));
    }
    const Element& sample = palette.Sample(g, 0);
    const int col = 2 + 4 * (g % 6);
    const int row = 2 + 4 * (g / 6);
    ASSERT_TRUE(ClickCell(origin, 20, col, row));
    placed.push_back({sample.StreamType(), sample.Kind, col, row});
  }
  // The turntable and the text field are cut (the select tool, a click and a Shift
  // click, Ctrl+X): elements that rescale with more than their cell.
  const std::vector<Placed> cut{placed[14], placed[16]};
  ASSERT_TRUE(X({"mousemove", "--window", tools, "21", "21", "click", "1"}));
  ASSERT_TRUE(ClickCell(origin, 20, cut[0].col, cut[0].row));
  ASSERT_TRUE(ClickCell(origin, 20, cut[1].col, cut[1].row, "shift"));
  ASSERT_TRUE(box.Activate());
  ASSERT_TRUE(X({"key", "ctrl+x"}));
  ASSERT_TRUE(box.SaveAs("drawn.tvr"));

  // What was saved is what was drawn, less the cut.
  std::unique_ptr<PageDocument> drawn = ReadPageFile(box.Path("drawn.tvr"), true, nullptr);
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(drawn->Elements().Count(), static_cast<int>(placed.size()) - 2);
  for (size_t i = 0; i < placed.size(); ++i) {
    if (i == 14 || i == 16) continue;
    bool there = false;
    for (const auto& e : drawn->Elements().Elements())
      there |= e->StreamType() == placed[i].type && e->Kind == placed[i].kind && e->X == placed[i].col * 20 &&
               e->Y == placed[i].row * 20;
    EXPECT_TRUE(there) << "group " << i << " is not where it was drawn";
  }

  // Undo back to the empty page, redo to the end: the same files, byte for byte.
  const int edits = static_cast<int>(placed.size()) + 1;
  for (int i = 0; i < edits + 2; ++i)
    ASSERT_TRUE(X({"key", "ctrl+z"}));
  ASSERT_TRUE(box.SaveAs("undone.tvr"));
  EXPECT_EQ(FileBytes(box.Path("undone.tvr")), FileBytes(box.Path("empty.tvr")));
  for (int i = 0; i < edits + 2; ++i)
    ASSERT_TRUE(X({"key", "ctrl+y"}));
  ASSERT_TRUE(box.SaveAs("redone.tvr"));
  EXPECT_EQ(FileBytes(box.Path("redone.tvr")), FileBytes(box.Path("drawn.tvr")));

  // A second page on a grid of 26 takes the cut elements at its top left corner.
  X({"key", "alt+d"});
  X({"key", "n"});
  Sleep(800);
  for (int i = 0; i < 3; ++i) {  // "ver&größern" of the "&Zoom" menu
    ASSERT_TRUE(X({"key", "alt+z"}));
    ASSERT_TRUE(X({"key", "g"}));
  }
  ASSERT_TRUE(X({"key", "ctrl+v"}));
  ASSERT_TRUE(box.SaveAs("pasted.tvr"));
  std::unique_ptr<PageDocument> pasted = ReadPageFile(box.Path("pasted.tvr"), true, nullptr);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->gridSize, 26);
  ASSERT_EQ(pasted->Elements().Count(), 2);
  const int dx = (cut[1].col - cut[0].col) * 26;
  const int dy = (cut[1].row - cut[0].row) * 26;
  for (const auto& e : pasted->Elements().Elements()) {
    EXPECT_EQ(e->Scale, 26);
    const bool first = e->StreamType() == cut[0].type && e->X == 0 && e->Y == 0;
    const bool second = e->StreamType() == cut[1].type && e->X == dx && e->Y == dy;
    EXPECT_TRUE(first || second) << e->StreamType() << " at " << e->X << "," << e->Y;
  }

  // Both pages open again as they were saved.
  for (const QString& name : {QStringLiteral("drawn.tvr"), QStringLiteral("pasted.tvr")}) {
    const QString again = box.Path("again-" + name);
    EXPECT_EQ(ConvertPage(box.Path(name), again), QString());
    EXPECT_EQ(FileBytes(again), FileBytes(box.Path(name))) << name.toStdString();
  }

  // A second signal box takes what the first one copied.
  ASSERT_TRUE(box.Activate());
  ASSERT_TRUE(X({"key", "ctrl+c"}));  // the pasted pair is still selected
  SignalBox other(QString::fromStdString(sim_.SlavePath()), lock_.path());
  ASSERT_TRUE(other.Start());
  ASSERT_TRUE(other.Activate());
  X({"key", "alt+d"});
  X({"key", "n"});
  Sleep(800);
  ASSERT_TRUE(other.Activate());
  ASSERT_TRUE(X({"key", "ctrl+v"}));
  ASSERT_TRUE(other.SaveAs("other.tvr"));
  std::unique_ptr<PageDocument> taken = ReadPageFile(other.Path("other.tvr"), true, nullptr);
  ASSERT_NE(taken, nullptr);
  ASSERT_EQ(taken->Elements().Count(), 2);
  for (const auto& e : taken->Elements().Elements())
    EXPECT_EQ(e->Scale, 20);
  if (HasFailure()) {
    e2e::XDisplay::Instance().Grab().save(QDir::temp().filePath("editing_test_failure.png"));
    std::fprintf(stderr, "taviro: %s\n", qPrintable(box.Errors()));
  }
}

}  // namespace
}  // namespace taviro
