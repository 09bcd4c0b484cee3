// The demonstration page drawn from scratch as a user draws it: every element is a
// palette sample placed with the insert tool, given its addresses, labels and
// contacts through its properties dialog's values (or the contact-track assignment,
// or the control dialog that moves a transfer table), the page named in the page
// dialog. The result is the demo page record for record.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <vector>

#include "diagrams/demo/demo_page.h"
#include "diagrams/model/page_editor.h"
#include "diagrams/palettes/model/element_palette_model.h"
#include "elements/feedback/contact_track_editor.h"
#include "elements/feedback/feedback_registry.h"
#include "elements/feedback/switching_track.h"
#include "elements/property_dialog.h"
#include "elements/solenoid/signal_parameters.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/solenoid/turnout_parameters.h"
#include "elements/solenoid/uncoupler.h"
#include "elements/tracks/track.h"
#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/transfer_table.h"
#include "elements/turntables/turntable_7186.h"
#include "platform/ui.h"
#include "tests/diagrams/model/headless_page_view.h"

namespace taviro {
namespace {

// The user at the dialogs: every value a dialog offers is typed in as the demo has it.
class TypingUser : public PropertyDialogService {
 public:
  int ShowPropertyDialog(const QString& resource, Element& element, platform::Point) override {
    shown.push_back(resource);
    if (TurnoutParameters* p = ProposedTurnoutParameters(element)) {
      *p = TurnoutParametersOf(*wanted);
    } else if (SignalParameters* s = ProposedSignalParameters(element)) {
      *s = SignalParametersOf(*wanted);
    } else if (auto* u = dynamic_cast<Uncoupler*>(&element)) {
      u->Proposed = dynamic_cast<const Uncoupler&>(*wanted).Parameters();
    } else if (auto* d = dynamic_cast<DigitalTurntable*>(&element)) {
      d->Proposed = dynamic_cast<const DigitalTurntable&>(*wanted).Parameters();
    } else if (auto* t = dynamic_cast<Turntable7186*>(&element)) {
      t->Proposed = dynamic_cast<const Turntable7186&>(*wanted).Parameters();
    } else if (auto* b = dynamic_cast<TransferTable*>(&element)) {
      b->Proposed = dynamic_cast<const TransferTable&>(*wanted).Parameters();
    } else if (auto* g = dynamic_cast<SwitchingTrack*>(&element)) {
      for (int i = 0; i < 2; ++i) {
        const SwitchContact& c = dynamic_cast<const SwitchingTrack&>(*wanted).Contacts[i];
        g->ProposedContacts[i] = {c.decoder, c.contact, c.blockBorder, g->ProposedContacts[i].state};
      }
    } else {
      return platform::IDCANCEL;
    }
    return platform::IDOK;
  }
  const Element* wanted = nullptr;
  std::vector<QString> shown;
};

QByteArray RecordOf(const Element& e) {
  platform::OutStream out;
  out.PutObject(e);
  return out.Data();
}

QString Describe(const Element& e) {
  return QStringLiteral("%1 kind %2 at %3,%4").arg(e.StreamType()).arg(e.Kind).arg(e.X).arg(e.Y);
}

// The palette sample a user picks for an element: the same class, kind and picture.
const Element* SampleFor(const ElementPaletteModel& palette, const Element& e) {
  for (const Element* s : palette.Samples()) {
    if (typeid(*s) != typeid(e) || s->Kind != e.Kind) continue;
    const auto* signal = dynamic_cast<const Signal*>(&e);
    if (signal && dynamic_cast<const Signal*>(s)->pictureStyle != signal->pictureStyle) continue;
    return s;
  }
  return nullptr;
}

TEST(DemoDrawing, TheDemoPageIsDrawnFromThePalettesAndTheDialogsAlone) {
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi(ui);

  PageDocument demo;
  demo::BuildDemoPage(demo);
  ASSERT_GT(demo.Elements().Count(), 200);

  FeedbackRegistry registry;
  pagefixture::HeadlessPageView view;
  view.SetFeedbackRegistry(&registry);
  PageDocument page;
  TypingUser user;
  PageEditor editor(page, view, &user);
  const ElementPaletteModel palette(PaletteGroups(), nullptr);

  // The page dialog names the page.
  PageProperties properties = PagePropertiesOf(page);
  properties.name = demo.title;
  properties.gridSize = demo.gridSize;
  ASSERT_TRUE(editor.ApplyProperties(properties, {}).changed);

  // Every element from its sample, placed with a click into its cell.
  editor.SetTool(kToolInsert);
  std::vector<std::pair<const Element*, Element*>> drawn;
  for (const auto& e : demo.Elements().Elements()) {
    const Element* sample = SampleFor(palette, *e);
    ASSERT_NE(sample, nullptr) << "no palette sample for " << Describe(*e).toStdString();
    ASSERT_TRUE(editor.InsertAt(*sample, {e->X + 1, e->Y + 1})) << Describe(*e).toStdString();
    Element* placed = nullptr;
    for (const auto& p : page.Elements().Elements())
      if (typeid(*p) == typeid(*e) && p->X == e->X && p->Y == e->Y && p->Kind == e->Kind) placed = p.get();
    ASSERT_NE(placed, nullptr) << Describe(*e).toStdString();
    drawn.push_back({e.get(), placed});
  }

  // "Eigenschaften..." of every element with a dialog of its own.
  editor.SetTool(kToolSelect);
  for (auto& [wanted, placed] : drawn) {
    if (typeid(*placed) == typeid(Track)) continue;  // tracks get their contacts below
    user.wanted = wanted;
    editor.ClearSelection();
    editor.Select(*placed, kMarkSelected);
    editor.EditSelectedProperties();
  }
  editor.ClearSelection();

  // Each contact track through the assignment, the direction of travel chosen.
  ContactTrackEditor assignment;
  editor.contactEditor = &assignment;
  for (auto& [wanted, placed] : drawn) {
    const auto* want = dynamic_cast<const Track*>(wanted);
    if (typeid(*wanted) != typeid(Track) || want->Decoder == 0) continue;
    std::vector<Element*> elements;
    for (const auto& p : page.Elements().Elements())
      elements.push_back(p.get());
    auto& track = dynamic_cast<Track&>(*placed);
    assignment.Open(track, elements);
    const uint8_t first = track.EndDirection(0);
    assignment.settings = {want->Decoder, want->Contact, want->BlockBorder != 0,
                           !(first != kNoDirection && want->TravelDirection == first)};
    assignment.Apply();
    assignment.Close();
  }
  editor.contactEditor = nullptr;

  // The transfer table's platform is moved with its control dialog's buttons.
  for (auto& [wanted, placed] : drawn) {
    auto* table = dynamic_cast<TransferTable*>(placed);
    if (table == nullptr) continue;
    HoldButtonControl control(*table);
    const int button = table->Kind == 1 || table->Kind == 3 ? 241 : 242;
    while (table->platformPosition != dynamic_cast<const TransferTable&>(*wanted).platformPosition) {
      const int16_t before = table->platformPosition;
      control.Press(button);
      control.Release(button);
      ASSERT_NE(table->platformPosition, before);
    }
  }

  // Every kind of dialog was used on the way.
  for (const char* resource : {"WPARAM", "3WPARAM", "DKWPARAM", "DKW2PARAM", "SPARAM", "S3PARAM", "RPARAM",
                               "SGPARAM", "EPARAM", "D7686PARAM", "D7186PARAM", "S7294PARAM"})
    EXPECT_NE(std::find(user.shown.begin(), user.shown.end(), QString::fromLatin1(resource)),
              user.shown.end())
        << resource;
  EXPECT_EQ(page.title, demo.title);
  EXPECT_EQ(page.client.fonts, demo.client.fonts);
  ASSERT_EQ(page.Elements().Count(), demo.Elements().Count());
  int differing = 0;
  for (int i = 0; i < demo.Elements().Count(); ++i) {
    const QByteArray want = RecordOf(demo.Elements().At(i));
    const QByteArray got = RecordOf(page.Elements().At(i));
    if (want == got) continue;
    int at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at])
      ++at;
    ADD_FAILURE() << Describe(demo.Elements().At(i)).toStdString() << ": byte " << at << " is "
                  << (at < got.size() ? int(uint8_t(got[at])) : -1) << ", the demo has "
                  << (at < want.size() ? int(uint8_t(want[at])) : -1);
    if (++differing > 20) break;
  }
  page.Elements().Clear();
  demo.Elements().Clear();
}

}  // namespace
}  // namespace taviro
