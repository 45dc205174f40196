// The application object's own small parts: stable object names, the
// terrain modeller's module object, event delivery across threads.
#include "kvnApplication.h"

#include "kvnQueuedCallGuard.h"
#include "kvnObjectReferences.h"
#include "kvnCustomizationDialog.h"

#include "OdDbBaseModule.h"
#include "OdDbHandle.h"
#include "OdDbObject.h"
#include "OdDbBlockTable.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "OdqMainWindow.h"
#include "OdqServices.h"
#include "kvnCustomization.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnOdAppProps.h"
#include "kvnProgressWindows.h"
#include "kvnRenderLocker.h"
#include "kvnUniversalRegistrationQObject.h"

#include <QDebug>
#include <QEvent>
#include <QTimer>
#include <QThread>
#include <QDockWidget>
#include <QUuid>

#include <chrono>
#include <thread>
#include <typeinfo>


void* kvnApplication::terrainModeller() const
{
  auto* carrier = qobject_cast<kvnUniversalRegistrationQObject*>(findService(QStringLiteral("kvn.ITerrainModeller")));
  return carrier ? carrier->moduleObject() : nullptr;
}

void kvnApplication::queuedCallFailed(const std::exception_ptr& error)
{
  try
  {
    std::rethrow_exception(error);
  }
  catch (const OdEdException&)
  {
    // An answer for a prompt that is gone.
    qDebug("A queued call answered a prompt that is gone; the answer was dropped.");
    return;
  }
  catch (...)
  {
  }
  const QString text = kvnExceptionText(error);
  qWarning().noquote() << "A task ended with an error:" << text;
  QTimer::singleShot(0, this, [this, text]() {
    m_messages->messageBox(tr("Error"), tr("A task ended with an error: %1").arg(text), QString(), QString(),
               QMessageBox::Warning, QMessageBox::Ok, 0);
  });
}

bool kvnApplication::notify(QObject* receiver, QEvent* event)
{
  if (m_events && m_events->isBlocked(receiver))
    return true;
  if (!receiver || receiver->thread() == QThread::currentThread())
    return kvnDeliverQueuedCallGuarded(
      event, [&]() { return QApplication::notify(receiver, event); },
      [this](const std::exception_ptr& error) { queuedCallFailed(error); });
  QThread* target = receiver->thread();
  // The GUI thread may be waiting for this one (render lock, thread joins at exit).
  const bool targetMayWait = target == thread() && (QRenderLocker::isPending() || (m_events && m_events->isClosingMarked()));
  if (target->loopLevel() > 0 && !targetMayWait) {
    bool handled = false;
    QMetaObject::invokeMethod(
      receiver, [&]() { handled = QApplication::notify(receiver, event); }, Qt::BlockingQueuedConnection);
    return handled;
  }
  // A plain event carries nothing but its type: a copy can be posted.
  if (typeid(*event) == typeid(QEvent)) {
    QCoreApplication::postEvent(receiver, new QEvent(event->type()));
    return true;
  }
  qWarning("An event of type %d for an object of another thread was dropped: that thread cannot take it now.",
           static_cast<int>(event->type()));
  return false;
}

QString kvnApplication::stableObjectName(QObject* object)
{
  if (!object)
    return QString();
  // A dock answers by the key it was placed under.
  if (QDockWidget* dock = qobject_cast<QDockWidget*>(object))
    if (m_windows)
    {
      const QString key = m_windows->dockKey(dock);
      if (!key.isEmpty())
        return key;
    }
  if (object->objectName().isEmpty())
    object->setObjectName(QString::fromLatin1(object->metaObject()->className()) + QUuid::createUuid().toString());
  return object->objectName();
}

