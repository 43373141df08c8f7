/*
 * Tests of the window-message and timer layer. A TWindowHandle wraps a handler that receives each
 * TMessage and may set its Result. PostMessage queues a message for ProcessMessages or the Qt
 * event loop to deliver later, while SendMessage calls the handler at once and returns its Result.
 * The message queue is shared across tests, so a test that counts pending messages first drains
 * what earlier tests left. TMessageDeliveryHold and TTimerTickHold pause delivery of posted
 * messages and timer ticks while they live, and delivery resumes once they are destroyed.
 */
#include "platform/Messages.h"
#include "platform/Timer.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

TEST(WindowMessages, PostedMessagesWaitForTheLoopAndSentOnesReturnAtOnce) {
  std::vector<UINT> received;
  TWindowHandle window([&](TMessage& m) {
    received.push_back(m.Msg);
    // Result is WParam plus LParam, so the send with 40 and 2 below answers 42.
    m.Result = static_cast<LRESULT>(m.WParam + m.LParam);
  });
  EXPECT_TRUE(PostMessage(window.Handle(), 1001, 0, 0));
  EXPECT_TRUE(PostMessage(window.Handle(), 1002, 0, 0));
  EXPECT_TRUE(received.empty());
  // The send is handled before either posted message, which is why 1003 leads the received order
  // below.
  EXPECT_EQ(SendMessage(window.Handle(), 1003, 40, 2), 42);
  ProcessMessages();
  EXPECT_EQ(received, (std::vector<UINT>{1003, 1001, 1002}));
}

TEST(WindowMessages, DeadHandlesAreRefusedAndQueuedMessagesDropped) {
  int calls = 0;
  auto window = std::make_unique<TWindowHandle>([&](TMessage&) { ++calls; });
  const HWND handle = window->Handle();
  EXPECT_TRUE(PostMessage(handle, 1006, 0, 0));
  // The window is destroyed while its message is still queued, so the later ProcessMessages must
  // drop the message rather than call the gone handler.
  window.reset();
  ProcessMessages();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_FALSE(PostMessage(handle, 1006, 0, 0));
  // A send to a dead handle answers 0 without calling anything.
  EXPECT_EQ(SendMessage(handle, 1006, 0, 0), 0);
  EXPECT_FALSE(PostMessage(0, 1006, 0, 0));
  TWindowHandle second([](TMessage&) {});
  EXPECT_NE(second.Handle(), handle);  // handles are never reused
}

TEST(WindowMessages, MessagesPostedByAHandlerFollowThoseAlreadyQueued) {
  std::vector<WPARAM> received;
  HWND self = 0;
  TWindowHandle window([&](TMessage& m) {
    received.push_back(m.WParam);
    // Only the first message reposts, so exactly three deliveries are expected, and the new one
    // must come after the already queued message 2.
    if (m.WParam == 1) PostMessage(self, 1002, 9, 0);
  });
  self = window.Handle();
  PostMessage(self, 1002, 1, 0);
  PostMessage(self, 1002, 2, 0);
  // Up to five rounds are allowed, since the reposted message need not be delivered within the
  // same ProcessMessages call.
  for (int i = 0; i < 5 && received.size() < 3; ++i) ProcessMessages();
  EXPECT_EQ(received, (std::vector<WPARAM>{1, 2, 9}));
}

TEST(WindowMessages, AHandlerThatKeepsPostingCannotStallProcessing) {
  int received = 0;
  HWND self = 0;
  TWindowHandle window([&](TMessage&) {
    ++received;
    PostMessage(self, 1002, 0, 0);  // a request that always asks again
  });
  self = window.Handle();
  PostMessage(self, 1002, 0, 0);
  ProcessMessages();  // must return although the handler never stops posting
  const int afterFirst = received;
  EXPECT_GE(afterFirst, 1);
  // A second call delivers at least one more message, showing that the repost stayed queued and
  // was not lost.
  ProcessMessages();
  EXPECT_GT(received, afterFirst);
}

TEST(WindowMessages, AReceiverMayUnregisterItselfWhileHandling) {
  std::unique_ptr<TWindowHandle> window;
  int calls = 0;
  window = std::make_unique<TWindowHandle>([&](TMessage&) {
    ++calls;
    // The window is destroyed from inside its own handler during SendMessage, and the send must
    // still return normally.
    window.reset();
  });
  SendMessage(window->Handle(), 1001, 0, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(window, nullptr);
}

TEST(Timers, TickOnlyWhenEnabledWithAPositiveIntervalAndAHandler) {
  TTimer timer;
  int ticks = 0;
  // Interval 0, and then -5, keep the timer idle even with a handler set; only the interval of 5
  // starts it.
  timer.SetInterval(0);
  timer.SetOnTimer([&] { ++ticks; });
  EXPECT_FALSE(timer.IsTicking());
  timer.SetInterval(-5);
  EXPECT_FALSE(timer.IsTicking());
  timer.SetInterval(5);
  EXPECT_TRUE(timer.IsTicking());
  // WaitUntil is given 2000 as its limit, and on failure the message reports how many ticks came.
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 2; }, 2000)) << ticks << " ticks";
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.IsTicking());
}

TEST(WindowMessages, AHoldKeepsPostedMessagesQueuedUntilItEnds) {
  std::vector<UINT> received;
  TWindowHandle window([&](TMessage& m) { received.push_back(m.Msg); });
  // Drains for up to 100 rounds so that the pending count of 2 below covers only this test's
  // messages.
  for (int round = 0; round < 100 && PendingMessageCount() > 0; ++round) ProcessMessages();  // earlier tests' leftovers
  {
    TMessageDeliveryHold hold;
    EXPECT_TRUE(TMessageDeliveryHold::Active());
    PostMessage(window.Handle(), 1002, 0, 0);
    PostMessage(window.Handle(), 1006, 0, 0);
    ProcessMessages();
    // Running the Qt loop directly must not deliver held messages either.
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(PendingMessageCount(), 2);
    // Sent messages are not held.
    SendMessage(window.Handle(), 1003, 0, 0);
    EXPECT_EQ(received, (std::vector<UINT>{1003}));
  }
  EXPECT_FALSE(TMessageDeliveryHold::Active());
  // After the hold ends, a plain Qt event pass delivers the two held messages in posting order,
  // after the sent one.
  QCoreApplication::processEvents();
  EXPECT_EQ(received, (std::vector<UINT>{1003, 1002, 1006}));
}

TEST(Timers, AHoldSkipsTicksWhichComeBackWhenItEnds) {
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(1);
  timer.SetOnTimer([&] { ++ticks; });
  {
    TTimerTickHold hold;
    QElapsedTimer clock;  // the hold is watched for 30 ms: no tick comes meanwhile
    clock.start();
    while (clock.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    EXPECT_EQ(ticks, 0);
    // The hold skips ticks without stopping the timer.
    EXPECT_TRUE(timer.IsTicking());
  }
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 1; }, 2000));
}
