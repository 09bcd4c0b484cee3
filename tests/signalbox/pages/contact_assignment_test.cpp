// The contact-track assignment in the running signal box: the frame opens the
// modeless "Kontaktgleis" dialog for a track of a page, every page takes the
// assignment tool while it is open, left clicks add and remove tracks, OK gives
// them the contact, and tracks or pages that go away leave nothing behind.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "assignment_fixture.h"
#include "elements/feedback/feedback_registry.h"
#include "platform/broadcast.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "tests/support/fake_serial.h"
#include "tests/support/workplace.h"

using taviro::PageWindows;
using taviro::SignalBoxFrame;
using taviro::Track;
using taviro::window::DiagramWindow;

// Each test runs a real frame with page windows over a fake serial driver and drives the
// assignment through track properties, frame messages, mouse clicks and dialog buttons. Opening
// the dialog switches the pages to tool 8, and its end, however it comes about, returns them to
// tool 0. Clicks change only the member list and the highlighting; decoder and contact numbers are
// written to the tracks, and the feedback registry follows, when OK is pressed. The link,
// registry, frame and pages refer to one another, so they are built afresh before each test and
// taken down in a fixed order after it.
class ContactAssignmentTest : public QObject {
  Q_OBJECT

 private:
  platform::TestWorkplace place_;
  // Bound to a member of place_, which therefore has to be declared first.
  platform::ScriptedUi& ui_ = place_.ui;
  // Declared in the order they are built: the link takes the driver, the frame takes the link, and
  // the pages take the frame and the registry.
  std::unique_ptr<platform::FakeCommDriver> driver_;
  std::unique_ptr<comlink::InterfaceLink> link_;
  std::unique_ptr<taviro::FeedbackRegistry> registry_;
  std::unique_ptr<SignalBoxFrame> frame_;
  std::unique_ptr<PageWindows> pages_;

  void Start() {
    // Written anew for each test, before the frame is built, so that no settings carry over from
    // the test before.
    QFile ini(place_.File("TAVIRO.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[TAVIRO 1.00]\nCOMx=0\n");
    ini.close();
    driver_ = std::make_unique<platform::FakeCommDriver>();
    link_ = std::make_unique<comlink::InterfaceLink>(*driver_, "Gleisbildstellwerk");
    link_->InitLink();
    registry_ = std::make_unique<taviro::FeedbackRegistry>();
    taviro::FrameOptions options;
    options.splash = false;
    frame_ = std::make_unique<SignalBoxFrame>(*link_, options);
    pages_ = std::make_unique<PageWindows>(*frame_, taviro::PageServices{registry_.get(), nullptr});
    frame_->SetPages(pages_.get());
    frame_->resize(900, 700);
    frame_->show();
  }

  taviro::widgets::ContactTrackDialog* Dialog() { return pages_->ContactDialogs().Dialog(); }

  // "Eigenschaften..." of a track: the track asks its page, the page the frame.
  void OpenFor(Track& track) {
    // Starts as true so that the check below proves the call cleared it: opening the dialog does
    // not yet count as a change to the track.
    bool changed = true;
    track.EditProperties(nullptr, changed);
    QVERIFY(!changed);
    QVERIFY(Dialog() != nullptr);
    QVERIFY(Dialog()->isVisible());
  }

  // Dialog controls are found by object name, "id" followed by the control number.
  void SetField(int id, const QString& text) {
    auto* edit = Dialog()->findChild<QLineEdit*>(QStringLiteral("id%1").arg(id));
    QVERIFY(edit != nullptr);
    edit->setText(text);
  }

  void Press(int id) {
    auto* button = Dialog()->findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
    QVERIFY(button != nullptr);
    button->click();
  }

  // The tool of each page in window order. In these tests 0 is operating and 8 is the contact
  // assignment.
  QList<int> Tools() {
    QList<int> tools;
    for (DiagramWindow* w : pages_->Windows())
      tools << w->Client().Editor().Tool();
    return tools;
  }

  // Compares the track's address as well as both numbers, so a test can show that a new contact
  // was registered and also that the old one is gone.
  bool Registered(const Track& track, uint8_t decoder, uint8_t contact) const {
    const auto& all = registry_->Registrations();
    return std::any_of(all.begin(), all.end(), [&](const taviro::ContactRegistration& r) {
      return r.element == &track && r.decoder == decoder && r.contact == contact;
    });
  }

 private slots:
  void initTestCase() { QVERIFY(place_.Install()); }
  void cleanupTestCase() { place_.Uninstall(); }
  void init() {
    ui_.Clear();
    Start();
  }
  // The pages go first, while the frame and the registry their tracks may still use exist.
  // Deleting a window, unlike closing it, raises no close event and so no question about saving.
  // The frame then lets go of pages_ before that is destroyed, and the rest follows in the reverse
  // order of building.
  void cleanup() {
    if (frame_) qDeleteAll(frame_->Client().subWindowList());
    if (frame_) frame_->SetPages(nullptr);
    pages_.reset();
    frame_.reset();
    registry_.reset();
    link_.reset();
    driver_.reset();
  }

  void openingPutsEveryPageIntoTheAssignmentToolAndClosingReturnsToOperating() {
    DiagramWindow* first = assignment::NewPage(*pages_);
    DiagramWindow* second = assignment::NewPage(*pages_);
    QVERIFY(first && second);
    Track& contact = assignment::AddTrack(*first, 2, 2, 3, 5);
    Track& sameContact = assignment::AddTrack(*first, 6, 4, 3, 5);
    // Lies right beside the contact track but has no contact, whereas sameContact is far away with
    // the same numbers. Membership at opening thus depends on decoder and contact, not on
    // position.
    Track& other = assignment::AddTrack(*first, 3, 2);
    QCOMPARE(Tools(), (QList<int>{0, 0}));

    OpenFor(contact);
    QCOMPARE(Tools(), (QList<int>{8, 8}));
    QCOMPARE(frame_->PageTool(), 8);
    // The tracks already on the contact are shown as members.
    QCOMPARE(contact.State, taviro::kStateHighlighted);
    QCOMPARE(sameContact.State, taviro::kStateHighlighted);
    QCOMPARE(other.State, taviro::kStateNormal);
    // A page opened meanwhile works with the dialog too.
    DiagramWindow* third = assignment::NewPage(*pages_);
    QVERIFY(third);
    QCOMPARE(third->Client().Editor().Tool(), 8);

    // Ends the assignment by frame message, with no dialog button involved.
    frame_->HandleFrameMessage(taviro::WM_CONTACTDIALOG, 1, 0);
    QVERIFY(Dialog() == nullptr);
    QVERIFY(!pages_->ContactEditor().IsOpen());
    QCOMPARE(Tools(), (QList<int>{0, 0, 0}));
    QCOMPARE(contact.State, taviro::kStateNormal);
    QCOMPARE(sameContact.State, taviro::kStateNormal);
    QCOMPARE(contact.Decoder, uint8_t{3});  // closing is not OK: nothing changed
  }

  void propertiesOfASelectedTrackOpenTheDialogFromTheMenu() {
    DiagramWindow* page = assignment::NewPage(*pages_);
    QVERIFY(page);
    Track& contact = assignment::AddTrack(*page, 2, 2, 3, 5);
    // Tool 1 makes the click select the track; under tool 0 the page would be operated instead.
    frame_->HandleFrameMessage(taviro::WM_SETTOOL, 1, 0);
    assignment::Click(*page, contact);
    QCOMPARE(page->Client().Editor().Selection().size(), size_t{1});
    // The menu command names no page, so the intended one is made active first.
    frame_->Client().setActiveSubWindow(page);
    frame_->Command(taviro::window::kCmdElementProperties);
    QVERIFY(Dialog() != nullptr);
    QCOMPARE(pages_->ContactEditor().DialogElement(), &contact);
    QCOMPARE(page->Client().Editor().Tool(), 8);
    // The selection was needed only to name the track; under the assignment tool nothing stays
    // selected.
    QVERIFY(page->Client().Editor().Selection().empty());
  }

  void theSpecialToolsMeanHelpOnEditingAndTheEndOfTheAssignment() {
    DiagramWindow* page = assignment::NewPage(*pages_);
    QVERIFY(page);
    // Most numbers reach the page as sent. The exceptions are 4, which becomes tool 1 and opens
    // help topic 2200, and 9, which ends the assignment and becomes tool 0.
    const struct {
      uint16_t sent;
      int tool;
      bool help;
    } cases[] = {{2, 2, false}, {4, 1, true}, {8, 8, false}, {9, 0, false}, {3, 3, false}, {0, 0, false}};
    for (const auto& c : cases) {
      // Drops the help calls of the case before, so the count below belongs to this case alone.
      ui_.Clear();
      frame_->HandleFrameMessage(taviro::WM_SETTOOL, c.sent, 0);
      QCOMPARE(page->Client().Editor().Tool(), c.tool);
      QCOMPARE(ui_.HelpCalls().size(), c.help ? size_t{1} : size_t{0});
      if (c.help) QCOMPARE(ui_.HelpCalls().front().second, uint32_t{2200});
    }
  }

  void clicksAddAndRemoveMembersAndOkGivesThemTheContact() {
    DiagramWindow* page = assignment::NewPage(*pages_);
    QVERIFY(page);
    Track& contact = assignment::AddTrack(*page, 2, 2, 3, 5);
    Track& oldMember = assignment::AddTrack(*page, 8, 2, 3, 5);
    Track& added = assignment::AddTrack(*page, 3, 2);
    Track& changedMind = assignment::AddTrack(*page, 4, 2);
    // Confirms that the old contact is registered at the start; without this, its absence after OK
    // would prove nothing.
    QVERIFY(Registered(oldMember, 3, 5));
    OpenFor(contact);

    // A click toggles membership. One click adds a track, two leave it as it was, and one on a
    // track that began as a member takes it out.
    assignment::Click(*page, added);
    assignment::Click(*page, changedMind);
    assignment::Click(*page, changedMind);
    assignment::Click(*page, oldMember);
    QCOMPARE(added.State, taviro::kStateHighlighted);
    QCOMPARE(changedMind.State, taviro::kStateNormal);
    QCOMPARE(oldMember.State, taviro::kStateNormal);
    // The dialog's own track comes first, followed by tracks in the order they were added.
    QCOMPARE(pages_->ContactEditor().Members(), (std::vector<Track*>{&contact, &added}));
    // Clicks choose members only: nothing is selected, moved or operated.
    QVERIFY(page->Client().Editor().Selection().empty());
    QCOMPARE(added.Decoder, uint8_t{0});

    SetField(taviro::kContactDecoderEdit, QStringLiteral("4"));
    SetField(taviro::kContactNumberEdit, QStringLiteral("7"));
    Press(platform::IDOK);

    QVERIFY(Dialog() == nullptr);
    QCOMPARE(Tools(), (QList<int>{0}));
    // Members leave contact 3/5 and are registered under 4/7, with no entry left behind for the
    // old numbers.
    for (Track* member : {&contact, &added}) {
      QCOMPARE(member->Decoder, uint8_t{4});
      QCOMPARE(member->Contact, uint8_t{7});
      QCOMPARE(member->State, taviro::kStateNormal);
      QVERIFY(Registered(*member, 4, 7));
      QVERIFY(!Registered(*member, 3, 5));
    }
    // A track taken out of the group is reset to 0/0 and loses its registration, rather than
    // keeping the old contact.
    QCOMPARE(oldMember.Decoder, uint8_t{0});
    QCOMPARE(oldMember.Contact, uint8_t{0});
    QVERIFY(!Registered(oldMember, 3, 5));
    QCOMPARE(changedMind.Decoder, uint8_t{0});
  }

  void cancelAndTheWindowsCloseBoxLeaveTheTracksAsTheyWere() {
    // The first page stays open during the second round, so that round also has tracks with
    // contact 3/5 on another page.
    for (const bool closeBox : {false, true}) {
      DiagramWindow* page = assignment::NewPage(*pages_);
      QVERIFY(page);
      Track& contact = assignment::AddTrack(*page, 2, 2, 3, 5);
      Track& other = assignment::AddTrack(*page, 3, 2);
      OpenFor(contact);
      assignment::Click(*page, other);
      // Typed but not confirmed, so the 9 must not arrive in any track.
      SetField(taviro::kContactDecoderEdit, QStringLiteral("9"));
      if (closeBox)
        Dialog()->close();
      else
        Press(platform::IDCANCEL);
      QVERIFY(Dialog() == nullptr);
      QCOMPARE(page->Client().Editor().Tool(), 0);
      QCOMPARE(contact.Decoder, uint8_t{3});
      QCOMPARE(other.Decoder, uint8_t{0});
      QCOMPARE(other.State, taviro::kStateNormal);
    }
  }

  void tracksThatGoAwayWhileTheDialogIsOpenLeaveNoMemberBehind() {
    DiagramWindow* page = assignment::NewPage(*pages_);
    DiagramWindow* otherPage = assignment::NewPage(*pages_);
    QVERIFY(page && otherPage);
    Track& contact = assignment::AddTrack(*page, 2, 2, 3, 5);
    Track& deletedMember = assignment::AddTrack(*page, 3, 2);
    Track& removedThenDeleted = assignment::AddTrack(*page, 4, 2);
    Track& stays = assignment::AddTrack(*page, 5, 2);
    assignment::AddTrack(*otherPage, 1, 1);
    Track& onClosedPage = assignment::AddTrack(*otherPage, 2, 1);
    OpenFor(contact);

    assignment::Click(*page, deletedMember);
    assignment::Click(*page, removedThenDeleted);
    assignment::Click(*page, removedThenDeleted);
    assignment::Click(*page, stays);
    assignment::Click(*otherPage, onClosedPage);
    // Four members remain: the contact track, deletedMember, stays and onClosedPage. Touched holds
    // five because it keeps removedThenDeleted as well; a track taken out must be remembered,
    // since OK has to reset it.
    QCOMPARE(pages_->ContactEditor().Members().size(), size_t{4});
    QCOMPARE(pages_->ContactEditor().Touched().size(), size_t{5});

    // Deletion has to clear both lists, as removedThenDeleted is held only in Touched. Neither
    // reference may be used after this.
    page->Client().Editor().DeleteElement(deletedMember);
    page->Client().Editor().DeleteElement(removedThenDeleted);
    // Here the track goes with its whole page, not through the editor's DeleteElement.
    delete otherPage;
    QCOMPARE(pages_->ContactEditor().Members(), (std::vector<Track*>{&contact, &stays}));
    QCOMPARE(pages_->ContactEditor().Touched(), (std::vector<Track*>{&contact, &stays}));
    QVERIFY(Dialog() != nullptr);

    SetField(taviro::kContactDecoderEdit, QStringLiteral("2"));
    Press(platform::IDOK);  // touches only the tracks still there
    QCOMPARE(stays.Decoder, uint8_t{2});
    QCOMPARE(contact.Decoder, uint8_t{2});
  }

  void theDialogEndsWithItsOwnTrackAndWithItsPage() {
    {
      DiagramWindow* page = assignment::NewPage(*pages_);
      QVERIFY(page);
      Track& contact = assignment::AddTrack(*page, 2, 2, 3, 5);
      OpenFor(contact);
      // The dialog belongs to this track, so it cannot outlive it, unlike the deletion of an
      // ordinary member.
      page->Client().Editor().DeleteElement(contact);
      QVERIFY(Dialog() == nullptr);
      QVERIFY(!pages_->ContactEditor().IsOpen());
      QCOMPARE(page->Client().Editor().Tool(), 0);
    }
    {
      DiagramWindow* page = assignment::NewPage(*pages_);
      DiagramWindow* otherPage = assignment::NewPage(*pages_);
      QVERIFY(page && otherPage);
      Track& contact = assignment::AddTrack(*page, 2, 2, 3, 5);
      Track& elsewhere = assignment::AddTrack(*otherPage, 2, 2);
      OpenFor(contact);
      // Puts a highlighted member on a page that survives, to show that the forced end also clears
      // highlighting there and gives it no contact.
      assignment::Click(*otherPage, elsewhere);
      QCOMPARE(elsewhere.State, taviro::kStateHighlighted);
      delete page;
      QVERIFY(Dialog() == nullptr);
      QCOMPARE(otherPage->Client().Editor().Tool(), 0);
      QCOMPARE(elsewhere.State, taviro::kStateNormal);
      QCOMPARE(elsewhere.Decoder, uint8_t{0});
    }
  }

  void reopeningForAnotherTrackDropsTheFirstChoice() {
    DiagramWindow* page = assignment::NewPage(*pages_);
    QVERIFY(page);
    Track& first = assignment::AddTrack(*page, 2, 2, 3, 5);
    Track& second = assignment::AddTrack(*page, 2, 4, 6, 1);
    Track& clicked = assignment::AddTrack(*page, 3, 2);
    OpenFor(first);
    assignment::Click(*page, clicked);
    // Opened without closing the first dialog. The earlier choice is dropped as on cancel, and the
    // fields are filled from the new track, hence the 6 below.
    OpenFor(second);
    QCOMPARE(page->Client().Editor().Tool(), 8);
    QCOMPARE(pages_->ContactEditor().DialogElement(), &second);
    QCOMPARE(clicked.State, taviro::kStateNormal);
    QCOMPARE(first.State, taviro::kStateNormal);
    auto* decoder = Dialog()->findChild<QLineEdit*>(QStringLiteral("id%1").arg(taviro::kContactDecoderEdit));
    QVERIFY(decoder);
    QCOMPARE(decoder->text(), QStringLiteral("6"));
  }

  void closingThePageWindowsBeforeTheProgramEndsClosesTheDialog() {
    DiagramWindow* page = assignment::NewPage(*pages_);
    QVERIFY(page);
    Track& contact = assignment::AddTrack(*page, 2, 2, 3, 5);
    OpenFor(contact);
    QStringList texts;
    // Has to be queued before CloseAll, which asks about the unsaved page.
    ui_.Answer(platform::IDNO);  // the new page is not saved
    QVERIFY(pages_->CloseAll(texts));
    QVERIFY(Dialog() == nullptr);
    QVERIFY(!pages_->ContactEditor().IsOpen());
    // A page opened later takes the frame's tool, so this must be back at 0 too, not only the
    // tools of the pages.
    QCOMPARE(frame_->PageTool(), 0);
  }
};

// QtTest runs the private slots in the order they are declared. As the Q_OBJECT class is defined
// in a .cpp, its moc output is included below.
QTEST_MAIN(ContactAssignmentTest)
#include "contact_assignment_test.moc"
