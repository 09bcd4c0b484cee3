// The address directory: who carries an address, which one has just moved, and that
// no list outlives its elements.
#include "switching_fixture.h"

namespace switching {
namespace {

using taviro::AddressDirectory;

// The tested values sit on both sides of the limits: 1 and 512 are entered, 0 and 513 are the
// nearest ones refused. A refused element still exists on its page; it is merely absent from the
// directory, so a lookup gives null.
TEST_F(SwitchingTest, OnlyAddressesOneTo512AreEnteredAndEachElementOnce) {
  for (uint16_t address : {0, 513, 1000}) {
    TestTurnout& t = Place(address);
    EXPECT_FALSE(doubles.directory.Contains(t)) << address;
    EXPECT_EQ(taviro::FindByAddress(address), nullptr) << address;
  }
  TestTurnout& low = Place(1);
  TestTurnout& high = Place(512);
  low.RegisterContacts();  // a second registration changes nothing
  EXPECT_EQ(doubles.directory.List(1), (std::vector<taviro::SolenoidArticle*>{&low}));
  EXPECT_EQ(doubles.directory.List(512), (std::vector<taviro::SolenoidArticle*>{&high}));
  EXPECT_TRUE(doubles.directory.List(2).empty());
}

TEST_F(SwitchingTest, FindByAddressPrefersTheElementJustSwitchedUntilTheCycleClearsIt) {
  TestTurnout& first = Place(7, &page);
  TestTurnout& second = Place(7, &secondPage);
  // Starts out true so that the false expected below proves the lookup writes the flag even when
  // no element was just switched.
  bool switched = true;
  EXPECT_EQ(doubles.directory.FindByAddress(7, &switched), &first);
  EXPECT_FALSE(switched);

  second.SetPosition(7, 1, 0, true);
  Tick(110);
  EXPECT_EQ(doubles.directory.LastSwitched(), &second);
  EXPECT_EQ(doubles.directory.FindByAddress(7, &switched), &second);
  EXPECT_TRUE(switched);
  // The command redrew every picture of the address.
  EXPECT_EQ(first.shownPosition, 1);
  // The command was given to the second element, yet the first counts as sent too, because both
  // stand for the same address.
  EXPECT_EQ(first.sentPosition, 1);

  doubles.directory.ClearLastSwitched();
  EXPECT_EQ(second.justSwitched, 0);
  EXPECT_EQ(doubles.directory.LastSwitched(), nullptr);
  EXPECT_EQ(doubles.directory.FindByAddress(7, &switched), &first);
  EXPECT_FALSE(switched);
}

// The marker belongs to a single element: switching b must take it from a, or the lookup for
// address 9 would still report a fresh switch.
TEST_F(SwitchingTest, OnlyTheElementSwitchedLastCountsAsJustSwitched) {
  TestTurnout& a = Place(9);
  TestTurnout& b = Place(10);
  a.SetPosition(9, 1, 0, true);
  Tick(110);
  // Two commands before the cycle cleared the marker (a program without its timer cycle).
  b.SetPosition(10, 1, 0, true);
  Tick(110);
  EXPECT_EQ(a.justSwitched, 0);
  EXPECT_EQ(b.justSwitched, 1);
  bool switched = true;
  EXPECT_EQ(doubles.directory.FindByAddress(9, &switched), &a);
  EXPECT_FALSE(switched);
}

TEST_F(SwitchingTest, ElementsLeaveTheirListWhenUnregisteredOrDeleted) {
  TestTurnout& a = Place(20);
  TestTurnout& b = Place(20);
  TestTurnout& c = Place(20);
  // Taking out the middle one of three shows that the remaining entries keep the order in which
  // they were placed.
  b.UnregisterContacts();
  EXPECT_EQ(doubles.directory.List(20), (std::vector<taviro::SolenoidArticle*>{&a, &c}));
  Remove(a);
  EXPECT_EQ(doubles.directory.List(20), (std::vector<taviro::SolenoidArticle*>{&c}));
}

TEST_F(SwitchingTest, ElementsDeletedTogetherLeaveEveryListAndOneMadeAfterThemIsEntered) {
  TestTurnout& a = Place(40);
  TestTurnout& b = Place(41);
  TestTurnout& c = Place(40);
  Remove(a);
  Remove(b);
  // Most likely made where a deleted one lived: it is entered all the same.
  TestTurnout& d = Place(41);
  EXPECT_EQ(doubles.directory.List(40), (std::vector<taviro::SolenoidArticle*>{&c}));
  EXPECT_EQ(doubles.directory.List(41), (std::vector<taviro::SolenoidArticle*>{&d}));
  EXPECT_TRUE(doubles.directory.Contains(d));
}

TEST_F(SwitchingTest, TheFeedbackContactOfAnArticleIsRegisteredAndUnregisteredOnce) {
  TestTurnout& t = Place(21);
  // Place has already registered the article, so it is taken out first and given its contact while
  // unregistered. With the counters then set to zero, they count just the registration and the
  // deletion that follow.
  t.UnregisterContacts();
  t.Decoder = 3;
  t.Contact = 4;
  page.contactsRegistered = page.contactsUnregistered = 0;
  t.RegisterContacts();
  Remove(t);
  EXPECT_EQ(page.contactsRegistered, 1);
  EXPECT_EQ(page.contactsUnregistered, 1);
  EXPECT_TRUE(doubles.directory.List(21).empty());
}

// The element was entered under 30 but claims 31 when it is deleted. Looking only in the list of
// its current address would leave a pointer to freed memory in list 30, so removal must not rely
// on the address field.
TEST_F(SwitchingTest, AnAddressChangedBehindTheDirectorysBackLeavesNoDanglingEntry) {
  TestTurnout& t = Place(30);
  t.decoderAddress = 31;
  Remove(t);
  EXPECT_TRUE(doubles.directory.List(30).empty());
  EXPECT_TRUE(doubles.directory.List(31).empty());
}

TEST_F(SwitchingTest, DeletingTheLastSwitchedElementEmptiesTheReference) {
  TestTurnout& t = Place(8);
  t.SetPosition(8, 1, 0, true);
  Tick(110);
  ASSERT_EQ(doubles.directory.LastSwitched(), &t);
  Remove(t);
  EXPECT_EQ(doubles.directory.LastSwitched(), nullptr);
  doubles.directory.ClearLastSwitched();  // nothing left to touch
}

TEST_F(SwitchingTest, TheParametersMoveTheElementBetweenListsAndAreKeptInRange) {
  TestTurnout& t = Place(40);
  page.repaints.clear();
  // The three values are address, impulses and basic position. Zero impulses are raised to 1, and
  // the new address 41 takes the element out of list 40.
  t.ApplyParameters({41, 0, 1});
  EXPECT_TRUE(doubles.directory.List(40).empty());
  EXPECT_EQ(doubles.directory.List(41), (std::vector<taviro::SolenoidArticle*>{&t}));
  EXPECT_EQ(t.impulseCount, 1);
  EXPECT_EQ(t.basicPosition, 1);
  // Erased with its label before the change, repainted at once after it.
  ASSERT_EQ(page.repaints.size(), 2u);
  EXPECT_EQ(page.repaints[0].flags, taviro::kInvalidateErase | taviro::kInvalidateBounds);
  EXPECT_EQ(page.repaints[1].flags,
            taviro::kInvalidateErase | taviro::kInvalidateUpdateNow | taviro::kInvalidateBounds);

  // Address 0 is a legal parameter that means no entry in the directory, while 25 impulses are cut
  // to the maximum of 10.
  t.ApplyParameters({0, 25, 0});
  EXPECT_FALSE(doubles.directory.Contains(t));
  EXPECT_EQ(t.impulseCount, taviro::kMaxImpulses);
  EXPECT_EQ(t.Parameters(), (taviro::ArticleParameters{0, 10, 0}));
}

}  // namespace
}  // namespace switching
