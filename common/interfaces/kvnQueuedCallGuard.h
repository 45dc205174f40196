#ifndef KVN_QUEUED_CALL_GUARD_H
#define KVN_QUEUED_CALL_GUARD_H

// The applications' notify hands every queued call through here: an
// exception the call raises while no prompt waits to take it (a modal
// dialog's loop, the main loop after the command ended) never reaches Qt's
// event code; it is dropped with one debug line.
#include <QDebug>
#include <QEvent>

template <class Deliver> bool kvnDeliverQueuedCallGuarded(QEvent* event, Deliver deliver)
{
  if (!event || event->type() != QEvent::MetaCall)
    return deliver();
  try
  {
    return deliver();
  }
  catch (...)
  {
    qDebug("A queued call raised an exception that nothing waited for; it was dropped.");
    return true;
  }
}

#endif
