// Waits for a condition while the event loop runs: true as soon as it
// holds, false when the time is up. A test waits for what it checks, never
// for the event queue to go quiet, so a busy machine only makes it slower.
#pragma once

#include <QDeadlineTimer>
#include <QTest>

template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 5000) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QTest::qWait(5);
  }
  return true;
}
