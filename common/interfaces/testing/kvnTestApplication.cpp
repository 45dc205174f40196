#include "kvnTestApplication.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "kvnObjectReferences.h"
#include "kvnQueuedCallGuard.h"

#include <QDockWidget>
#include <QMainWindow>

kvnTestApplication::kvnTestApplication(int& argc, char** argv)
  : QApplication(argc, argv)
{
  m_registry.registerService(IkvnApplication::serviceRegistration(), this);
}

kvnTestApplication::~kvnTestApplication()
{
  m_registry.unregisterService(IkvnApplication::serviceRegistration(), this);
}

bool kvnTestApplication::notify(QObject* receiver, QEvent* event)
{
  return kvnDeliverQueuedCallGuarded(
    event, [&]() { return QApplication::notify(receiver, event); },
    [this](const std::exception_ptr& error) { queuedCallFailures.append(kvnExceptionText(error)); });
}

kvnTestApplication* kvnTestApplication::instance()
{
  return qobject_cast<kvnTestApplication*>(QCoreApplication::instance());
}

QString kvnTestApplication::objectReference(const OdDbObjectId& id)
{
  if (id.isNull() || !id.database())
    return QString();
  // The drawing's "DbGuid" text, or a fixed identity for a drawing without one.
  QString identity = QStringLiteral("00000000000000000000000000000000");
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(id.database()->getNamedObjectsDictionaryId().openObject().get());
  if (!pNod.isNull())
    if (OdDbFieldPtr pGuid = OdDbField::cast(pNod->getAt(OD_T("DbGuid")).openObject().get()))
      identity = pGuid->getFieldCode(OdDbField::kTextField).toQString();
  return kvnObjectReferenceText(id, identity);
}

OdDbObjectId kvnTestApplication::objectIdFromReference(const QString& reference, OdDbDatabase* pDb)
{
  const QStringList parts = kvnReferenceParts(reference);
  if (!pDb && !parts.isEmpty())
    for (auto it = drawingIdentities.constBegin(); it != drawingIdentities.constEnd(); ++it)
      if (it.value().toQString() == parts.first())
        pDb = const_cast<OdDbDatabase*>(it.key());
  return kvnObjectIdOfReferenceParts(parts, pDb);
}

void kvnTestApplication::watchDockWidget(const QString& key, QDockWidget* dock)
{
  if (dock)
    dockCalls.append(QStringLiteral("watch ") + key);
}

void kvnTestApplication::trackDockWidget(const QString& key, QDockWidget* dock)
{
  if (dock)
    dockCalls.append(QStringLiteral("track ") + key);
}

void kvnTestApplication::addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area,
                                       const QSize& size)
{
  if (!dock)
    return;
  dockCalls.append(QStringLiteral("add %1 %2 %3 %4").arg(key).arg(int(area)).arg(size.width()).arg(size.height()));
  if (window)
    window->addDockWidget(area, dock);
}
