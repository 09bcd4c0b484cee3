// The palettes and the page's clipboard commands as windows: the label strip names
// the chosen sample, the keys and the mouse choose, the chosen sample is what the
// pages insert; the tool buttons; cut, copy and paste through the system clipboard
// between pages of two grids, refusing what is not elements, with the menu greyed
// and enabled as the selection and the clipboard say; undo and redo of a zoom.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "diagrams/model/tools/insert_tool.h"
#include "diagrams/palettes/element_palette.h"
#include "diagrams/palettes/tools_palette.h"
#include "diagrams/window/diagram_window.h"
#include "elements/clipboard_records.h"
#include "elements/solenoid/turnouts.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"
#include "platform/widgets/menu_resource.h"

using namespace taviro;
using namespace taviro::window;

class PalettesWindowTest : public QObject {
  Q_OBJECT

  platform::ScriptedUi ui_;
  std::unique_ptr<platform::ScopedUi> scopedUi_;

  static std::vector<platform::MenuItem> EditMenu() {
    std::vector<platform::MenuItem> items;
    for (int id : {int(kCmdUndo), int(kCmdRedo), int(kCmdCut), int(kCmdCopy), int(kCmdPaste), int(kCmdDelete),
                   int(kCmdElementProperties), int(kCmdZoomIn), int(kCmdZoomOut)})
      items.push_back({id, QStringLiteral("&%1").arg(id), platform::MF_GRAYED, {}});
    return {platform::MenuItem::Popup(QStringLiteral("&Bearbeiten"), items)};
  }

 private slots:
  void init() {
    ui_.Clear();
    scopedUi_ = std::make_unique<platform::ScopedUi>(ui_);
  }
  void cleanup() { scopedUi_.reset(); }

  void theLabelStripNamesTheChosenSampleAndTheKeysChoose() {
    palettes::ElementPalette palette(nullptr);
    palette.show();
    QVERIFY(QTest::qWaitForWindowExposed(&palette));
    QCOMPARE(palette.windowTitle(), QStringLiteral("Bausteine"));
    QCOMPARE(palette.width(), 150);
    // Every sample stands inside the area above the scroll bar.
    QVERIFY(palette.Model().ContentHeight() <= palette.Client().SampleRect().height());
    QCOMPARE(palette.Label(), QStringLiteral(" Gleis"));
    QCOMPARE(ChosenSample(), palette.Model().Current());

    QTest::keyClick(&palette, Qt::Key_Right);
    QTest::keyClick(&palette, Qt::Key_Right);
    QTest::keyClick(&palette, Qt::Key_Right);
    QCOMPARE(palette.Model().CurrentGroup(), 3);
    QCOMPARE(palette.Label(), QStringLiteral(" Weiche"));
    QCOMPARE(ChosenSample(), &palette.Model().Sample(3, 0));
    // A name of two lines is drawn as two.
    for (int i = 0; i < 4; ++i)
      QTest::keyClick(&palette, Qt::Key_Right);
    QCOMPARE(palette.Label(), QStringLiteral(" Hauptsignal\n ( Hp0 / Hp1 )"));
    // Blue text inside the strip, none of it over the edge.
    const QImage picture = palette.grab().toImage();
    const QRect strip = palette.StripRect();
    int blue = 0;
    for (int y = strip.top(); y < strip.bottom(); ++y)
      for (int x = 0; x < strip.width(); ++x)
        if (picture.pixel(x, y) == qRgb(0, 0, 255)) ++blue;
    QVERIFY(blue > 40);

    // A click in the sample area chooses; the scroll bar moved with the keys.
    QVERIFY(palette.Client().ScrollBar().value() > 0);
    palette.Model().ScrollTo(0);
    QTest::mouseClick(&palette.Client(), Qt::LeftButton, {}, QPoint(35, 35));
    QCOMPARE(palette.Model().CurrentGroup(), 1);
    QCOMPARE(palette.Model().CurrentIndex(), 1);
  }

  // Painted with the window's fonts, no sample reaches into another one or past the
  // end of the scroll range: the speed field's "8888 km/h" box and the texts fit
  // their columns, and no group reaches into the column of another.
  void everySampleAsDrawnStaysInItsColumn() {
    palettes::ElementPalette palette(nullptr);
    palette.show();
    QVERIFY(QTest::qWaitForWindowExposed(&palette));
    ElementPaletteModel& model = palette.Model();
    const int visible = palette.Client().SampleRect().width();
    for (int x = 0;; x += visible / 2) {
      model.ScrollTo(x);
      palette.Client().grab();  // paints, and measures every text it draws
      if (model.ScrollPosition() >= model.ScrollRange()) break;
    }
    // The speed field is framed round its whole box: no frame line runs down through
    // its text where its cell ends.
    Element* speed = nullptr;
    for (Element* e : model.Samples())
      if (e->Y == 135) speed = e;
    QVERIFY(speed != nullptr);
    model.ScrollTo(speed->X - 20);
    const QImage picture = palette.Client().grab().toImage();
    const int cellEnd = speed->X + speed->Width - model.ScrollPosition();
    int dark = 0;
    for (int y = speed->Y + 3; y < speed->Y + speed->Height - 3; ++y)
      if (qGray(picture.pixel(cellEnd, y)) < 100) ++dark;
    QVERIFY2(dark < speed->Height - 6, "a frame line cuts through the speed field's box");

    // Every sample with its group; the speed field stands in the uncouplers' column.
    std::vector<std::pair<int, Element*>> all;
    for (int g = 0; g < model.GroupCount(); ++g)
      for (int i = 0; i < model.SampleCount(g); ++i)
        all.push_back({model.GroupNumber(g), &model.Sample(g, i)});
    auto sameColumn = [](int a, int b) { return a == b || (std::min(a, b) == 11 && std::max(a, b) == 12); };
    for (size_t i = 0; i < all.size(); ++i) {
      const platform::Rect a = ElementPaletteModel::Extent(*all[i].second);
      const QString name = all[i].second->DisplayName();
      QVERIFY2(a.right <= model.ScrollRange() + visible, qPrintable(name));
      QVERIFY2(a.bottom <= palette.Client().SampleRect().height(), qPrintable(name));
      for (size_t j = i + 1; j < all.size(); ++j) {
        const platform::Rect b = ElementPaletteModel::Extent(*all[j].second);
        const bool besides = a.right <= b.left || b.right <= a.left;
        const QString pair = name + QStringLiteral(" / ") + all[j].second->DisplayName();
        QVERIFY2(besides || a.bottom <= b.top || b.bottom <= a.top, qPrintable(pair));
        if (!sameColumn(all[i].first, all[j].first)) QVERIFY2(besides, qPrintable(pair));
      }
    }
  }

  void aClosedPaletteLeavesNoChosenSample() {
    {
      palettes::ElementPalette palette(nullptr);
      QVERIFY(ChosenSample() != nullptr);
      QSignalSpy closing(&palette, &palettes::ElementPalette::CloseRequested);
      palette.show();
      palette.close();  // the close box asks the frame, which closes both
      QVERIFY(closing.wait(1000));
      QVERIFY(palette.isVisible());
    }
    QCOMPARE(ChosenSample(), nullptr);
  }

  void theToolButtonsTellTheFrameAndShowTheCurrentOneInverted() {
    int frameTool = 1;
    palettes::ToolsPalette tools(nullptr, [&] { return frameTool; });
    tools.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tools));
    QSignalSpy chosen(&tools, &palettes::ToolsPalette::ToolChosen);
    QTest::mouseClick(&tools, Qt::LeftButton, {}, QPoint(20, 20));  // the current one
    QCOMPARE(chosen.count(), 0);
    QTest::mouseClick(&tools, Qt::LeftButton, {}, QPoint(60, 20));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 2);
    // The picture of button 2 is drawn inverted: its white ground is black now.
    const QImage picture = tools.grab().toImage();
    QCOMPARE(picture.pixel(33 * 2 - 27 + 1, 6 + 1), qRgb(0, 0, 0));
    QCOMPARE(picture.pixel(33 * 1 - 27 + 1, 6 + 1), qRgb(255, 255, 255));
    frameTool = kToolContactTrack;
    QTest::mouseClick(&tools, Qt::LeftButton, {}, QPoint(100, 20));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(ui_.Beeps(), 1);
  }

  void cutAndPasteGoThroughTheClipboardToAPageOfAnotherGrid() {
    QMenuBar bar;
    platform::MenuResource menu(&bar, EditMenu());
    FrameConnection frame;
    frame.menu = &menu;
    DiagramWindow a(frame);
    DiagramWindow b(frame);
    a.setAttribute(Qt::WA_DeleteOnClose, false);
    b.setAttribute(Qt::WA_DeleteOnClose, false);
    b.Page().gridSize = 30;
    PageEditor& editor = a.Client().Editor();
    editor.SetTool(kToolSelect);
    Element& left = editor.AddElement(std::make_unique<Track>(&a.Client(), 40, 60, 20, kTrackHorizontal));
    Element& right = editor.AddElement(std::make_unique<TwoWayTurnout>(&a.Client(), 80, 100, 20, 1));
    editor.ResetHistory();
    QVERIFY(!menu.IsEnabled(kCmdCut));

    editor.Select(left, kMarkSelected);
    editor.Select(right, kMarkSelected);
    for (int id : {int(kCmdCut), int(kCmdCopy), int(kCmdDelete), int(kCmdElementProperties)})
      QVERIFY(menu.IsEnabled(id));
    QVERIFY(a.Command(kCmdCut));
    QCOMPARE(a.Page().Elements().Count(), 0);
    QVERIFY(ClipboardFormatAvailable() != 0);
    QVERIFY(menu.IsEnabled(kCmdPaste));
    for (int id : {int(kCmdCut), int(kCmdCopy), int(kCmdDelete), int(kCmdElementProperties)})
      QVERIFY(!menu.IsEnabled(id));
    QVERIFY(menu.IsEnabled(kCmdUndo));

    b.Client().Editor().SetTool(kToolSelect);
    QVERIFY(b.Command(kCmdPaste));
    QCOMPARE(b.Page().Elements().Count(), 2);
    Element* track = b.Client().Editor().ElementAt({1, 1});
    Element* turnout = b.Client().Editor().ElementAt({61, 61});
    QVERIFY(track != nullptr && turnout != nullptr);
    QCOMPARE(int(track->Scale), 30);
    QCOMPARE(int(turnout->X), 60);  // two cells right and down, at 30 pixels a cell
    QCOMPARE(int(turnout->Y), 60);
    QCOMPARE(b.Client().Editor().Selection().size(), size_t(2));
    QVERIFY(b.Page().modified);

    // Undone on both pages: the cut comes back, the paste goes.
    QVERIFY(a.Command(kCmdUndo));
    QCOMPARE(a.Page().Elements().Count(), 2);
    QVERIFY(b.Command(kCmdUndo));
    QCOMPARE(b.Page().Elements().Count(), 0);
    QVERIFY(b.Command(kCmdRedo));
    QCOMPARE(b.Page().Elements().Count(), 2);
  }

  void whatIsNotElementsIsRefusedAndGreysEinfuegen() {
    QMenuBar bar;
    platform::MenuResource menu(&bar, EditMenu());
    FrameConnection frame;
    frame.menu = &menu;
    DiagramWindow page(frame);
    page.setAttribute(Qt::WA_DeleteOnClose, false);
    menu.Enable(kCmdPaste, true);

    // Damaged or foreign bytes under the elements' type: nothing, a beep, no crash.
    for (const QByteArray& bad : {QByteArray("\x05\x00\x29\x0a\x14", 5), QByteArray("\xff\x7f", 2),
                                  QByteArray("TVR_File plus beliebiger Unsinn")}) {
      auto* data = new QMimeData;
      data->setData(kClipboardMimeType, bad);
      QGuiApplication::clipboard()->setMimeData(data);
      QVERIFY(page.Command(kCmdPaste));
      QCOMPARE(page.Page().Elements().Count(), 0);
    }
    QCOMPARE(ui_.Beeps(), 3);
    QVERIFY(!page.Client().Editor().CanUndo());

    QGuiApplication::clipboard()->setText(QStringLiteral("Gleis"));
    QVERIFY(page.Command(kCmdPaste));
    QVERIFY(!menu.IsEnabled(kCmdPaste));
    QCOMPARE(page.Page().Elements().Count(), 0);
  }

  void aZoomIsUndoneExactlyAndRedoneAgain() {
    DiagramWindow page;
    page.setAttribute(Qt::WA_DeleteOnClose, false);
    PageEditor& editor = page.Client().Editor();
    editor.AddElement(std::make_unique<Track>(&page.Client(), 60, 20, 20, kTrackHorizontal));
    editor.ResetHistory();
    // 20 -> 14 -> 20 loses the cells' exact places (truncation); the undo does not.
    for (int i = 0; i < 3; ++i)
      QVERIFY(page.Command(kCmdZoomOut));
    QCOMPARE(int(page.Page().gridSize), 14);
    for (int i = 0; i < 3; ++i)
      QVERIFY(page.Command(kCmdUndo));
    QCOMPARE(int(page.Page().gridSize), 20);
    QCOMPARE(int(page.Page().Elements().At(0).X), 60);
    QCOMPARE(page.Strip().GridText(), QStringLiteral(" 20"));
    QVERIFY(page.Command(kCmdRedo));
    QCOMPARE(int(page.Page().gridSize), 18);
    QCOMPARE(int(page.Page().Elements().At(0).Scale), 18);
  }
};

QTEST_MAIN(PalettesWindowTest)
#include "palettes_window_test.moc"
