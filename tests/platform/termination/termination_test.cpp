// A terminating signal becomes an event of the application's loop, and what was
// set up for it goes away with the application.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <memory>

#include "platform/termination.h"

TEST(TerminationSignal, SignalRunsTheHandlerFromTheLoopAndTheNotifierDiesWithTheApplication) {
  int argc = 1;
  char name[] = "platform_termination_test";
  char* argv[] = {name, nullptr};
  auto app = std::make_unique<QCoreApplication>(argc, argv);

  int calls = 0;
  platform::HandleTerminationSignals([&calls] { ++calls; });
  const QList<QSocketNotifier*> notifiers = app->findChildren<QSocketNotifier*>();
  ASSERT_EQ(notifiers.size(), 1) << "the notifier belongs to the application";
  QPointer<QSocketNotifier> notifier = notifiers.front();

  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_EQ(calls, 0) << "nothing runs inside the signal handler";
  QElapsedTimer timer;
  timer.start();
  while (calls == 0 && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(calls, 1);

  // Two signals before the loop runs again are read out together.
  ASSERT_EQ(::raise(SIGHUP), 0);
  ASSERT_EQ(::raise(SIGINT), 0);
  timer.restart();
  while (calls == 1 && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(calls, 2);

  app.reset();
  EXPECT_TRUE(notifier.isNull());
}
