#ifndef KVN_QUEUED_CALL_GUARD_H
#define KVN_QUEUED_CALL_GUARD_H

// The applications' notify hands every queued call through here: an
// exception the call raises while no prompt waits to take it (a modal
// dialog's loop, the main loop after the command ended) never reaches Qt's
// event code; it goes to failed, which ends what the call belonged to (the
// converter's run) or tells the user.
#include <QEvent>
#include <QString>

#include <exception>
#include <new>

// The text of an exception: "out of memory" for an allocation that failed.
inline QString kvnExceptionText(const std::exception_ptr& error)
{
  try
  {
    std::rethrow_exception(error);
  }
  catch (const std::bad_alloc&)
  {
    return QStringLiteral("out of memory");
  }
  catch (const std::exception& e)
  {
    return QString::fromUtf8(e.what());
  }
  catch (...)
  {
    return QStringLiteral("an unknown error");
  }
}

template <class Deliver, class Failed> bool kvnDeliverQueuedCallGuarded(QEvent* event, Deliver deliver, Failed failed)
{
  if (!event || event->type() != QEvent::MetaCall)
    return deliver();
  try
  {
    return deliver();
  }
  catch (...)
  {
    failed(std::current_exception());
    return true;
  }
}

#endif
