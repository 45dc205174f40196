#ifndef KVN_MODAL_ANSWER_H
#define KVN_MODAL_ANSWER_H

// Answers the next modal widget of class T the application shows, whenever
// the event loop that runs it gets there: the answer is polled for from
// every event loop that runs (the caller's before the dialog's own starts),
// so it depends on no order of events. With a limit, a widget that is not
// shown within limitMs is a test failure, and a modal widget of another kind
// showing then is rejected, so the test goes on instead of waiting for ever.
// The timer belongs to owner: deleting owner's children drops answers not given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <typeinfo>

template <class T>
void kvnAnswerNextModal(QObject* owner, std::function<void(T*)> answer, int limitMs = 0)
{
  auto* timer = new QTimer(owner);
  timer->setInterval(5);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, clock, limitMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (T* widget = qobject_cast<T*>(modal))
    {
      timer->stop();
      timer->deleteLater();
      answer(widget);
      return;
    }
    if (limitMs <= 0 || clock->elapsed() < limitMs)
      return;
    timer->stop();
    timer->deleteLater();
    ADD_FAILURE() << "no " << typeid(T).name() << " was shown within " << limitMs << " ms";
    if (auto* other = qobject_cast<QDialog*>(modal))
      other->reject();
    else if (modal)
      modal->close();
  });
  timer->start();
}

#endif
