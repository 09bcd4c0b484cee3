// What the model gets when it asks the user: the scripted answerer of the tests
// and the headless default.
#include <gtest/gtest.h>

#include "platform/ui.h"

namespace platform {
namespace {

// The MB_DEFBUTTON flag picks a button by its position in the box, the first when no flag is
// given: MB_ABORTRETRYIGNORE with MB_DEFBUTTON3 gives the third, IDIGNORE. An icon flag in the
// same mask must not change the answer.
TEST(DefaultAnswer, IsTheDefaultButtonOfEachBoxType) {
  struct Case {
    unsigned style;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_YESNO | MB_DEFBUTTON3, IDNO},  // a third default on a two-button box: the last one
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultAnswer(c.style), c.answer) << std::hex << c.style;
}

// A caller that loops on Retry would never end without a user, so the retry default of the first
// box becomes IDABORT here, although DefaultAnswer gives IDRETRY for the same style.
TEST(SilentUi, NeverAsksToTryAgain) {
  SetCurrentUi(nullptr);
  UserInterface& silent = CurrentUi();
  EXPECT_EQ(silent.MessageBox("x", "y", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2), IDABORT);
  EXPECT_EQ(silent.MessageBox("x", "y", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_EQ(silent.MessageBox("x", "y", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(silent.MessageBox("x", "y", MB_OK), IDOK);
}

TEST(ScriptedUi, AnswersFromItsScriptThenWithTheDefaultAndRecordsEveryBox) {
  // Declared before scoped, so it is destroyed after it.
  ScriptedUi ui;
  ScopedUi scoped(ui);
  ui.Answer({IDIGNORE, IDYES});
  EXPECT_EQ(CurrentUi().MessageBox("a", "A", MB_ABORTRETRYIGNORE), IDIGNORE);
  EXPECT_EQ(CurrentUi().MessageBox("b", "B", MB_YESNO), IDYES);
  // Both scripted answers are used up by now, so the second button, the default, answers.
  EXPECT_EQ(CurrentUi().MessageBox("c", "C", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  ASSERT_EQ(ui.Boxes().size(), 3u);
  EXPECT_EQ(ui.Boxes()[1].text, "b");
  EXPECT_EQ(ui.Boxes()[2].answer, IDCANCEL);
  {
    // The inner block destroys the window before the texts are read.
    auto window = CurrentUi().ShowMessageWindow("Öffnen ");
    window->Append("COM1");
  }
  ASSERT_EQ(ui.ProgressTexts().size(), 1u);
  EXPECT_EQ(ui.ProgressTexts()[0], "Öffnen COM1");
}

}  // namespace
}  // namespace platform
