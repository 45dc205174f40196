/*
 * Checks three aids for long operations: a render lock that nests on one thread and shuts out
 * others, a busy dialog that closes itself once a flag is set, and a progress window that shows
 * its text as an HTML page. The tests share no state and each builds its own objects. The first
 * two depend on timing, so they use short sleeps or a loop with a time limit.
 */
#include "kvnProgressWindows.h"
#include "kvnRenderLocker.h"
#include "kvnShellTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

TEST(QRenderLocker, nestsOnOneThreadAndExcludesOthers)
{
  std::atomic<bool> otherHolds{ false };
  std::thread other;
  {
    QRenderLocker outer("outer", nullptr, nullptr);
    {
      QRenderLocker inner("inner", nullptr, nullptr);
      // The second thread starts while both lockers are held, so its constructor has to wait.
      other = std::thread([&otherHolds]() {
        QRenderLocker locker("other", nullptr, nullptr);
        otherHolds = true;
      });
      // The pause gives the other thread time to take the lock if it wrongly could.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_FALSE(otherHolds.load());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherHolds.load()) << "the outer locker still holds the lock";
  }
  // Joined only after the outer locker is gone: inside the block this thread would wait for one
  // that waits for its lock.
  other.join();
  EXPECT_TRUE(otherHolds.load());
  EXPECT_FALSE(QRenderLocker::isPending());
}

TEST(kvnBusyProgressDialog, withoutCancelClosesSoonAfterDone)
{
  bool done = false;
  // The QPointer turns null when the dialog is deleted, which ends the loop below.
  QPointer<kvnBusyProgressDialog> dialog = new kvnBusyProgressDialog(nullptr, &done, {});
  dialog->show();
  EXPECT_TRUE(dialog->findChildren<QPushButton*>().isEmpty());
  done = true;
  QElapsedTimer timer;
  timer.start();
  while (dialog && timer.elapsed() < 3000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Deferred deletions are sent by hand, since processEvents outside a running event loop may
    // leave them queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(dialog.isNull());
}

TEST(kvnProgressWindowEx, pageCarriesTheWindowColourAndText)
{
  // In hexadecimal 10, 171 and 255 are 0A, AB and FF, the colour expected below.
  const QString page = kvnProgressWindowEx::pageTemplate(QColor(10, 171, 255));
  EXPECT_TRUE(page.contains("bgcolor=\"#0AABFF\"")) << page.toStdString();
  auto window = std::make_unique<kvnProgressWindowEx>("Loading");
  ASSERT_NE(window->browser(), nullptr);
  EXPECT_TRUE(window->browser()->toHtml().contains("Loading"));
  window->setText("Almost");
  EXPECT_TRUE(window->browser()->toPlainText().contains("Almost"));
}

} // namespace
