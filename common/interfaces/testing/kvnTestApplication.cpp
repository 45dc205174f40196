#include "kvnTestApplication.h"

#include "OdDbBlockTable.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdRxClass.h"

kvnTestApplication::kvnTestApplication(int& argc, char** argv)
  : QApplication(argc, argv)
{
  m_registry.registerService(QString::fromLatin1(IkvnApplication::serviceId()), this);
}

kvnTestApplication::~kvnTestApplication()
{
  m_registry.unregisterService(QString::fromLatin1(IkvnApplication::serviceId()), this);
}

kvnTestApplication* kvnTestApplication::instance()
{
  return qobject_cast<kvnTestApplication*>(QCoreApplication::instance());
}

bool kvnTestApplication::registerService(const QString& registration, QObject* object)
{
  return m_registry.registerService(registration, object);
}

bool kvnTestApplication::unregisterService(const QString& registration, QObject* object)
{
  return m_registry.unregisterService(registration, object);
}

QList<QPointer<QObject>> kvnTestApplication::findServices(const QString& id) const
{
  return m_registry.findServices(id);
}

QObject* kvnTestApplication::findService(const QString& id) const
{
  return m_registry.findService(id);
}

void kvnTestApplication::broadcastRefresh(const QString& topic, const QString& data, int /*flag*/)
{
  m_registry.broadcastRefresh(topic, data);
}

QString kvnTestApplication::objectReference(const OdDbObjectId& id)
{
  if (id.isNull() || !id.database())
    return QString();
  OdDbObjectPtr pObject = id.openObject(OdDb::kForRead, true);
  if (pObject.isNull() || pObject->isA()->isDerivedFrom(OdDbBlockTable::desc()))
    return QString();
  QString identity;
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(id.database()->getNamedObjectsDictionaryId().openObject().get());
  if (!pNod.isNull())
    if (OdDbFieldPtr pGuid = OdDbField::cast(pNod->getAt(OD_T("DbGuid")).openObject().get()))
      identity = pGuid->getFieldCode(OdDbField::kTextField).toQString();
  return identity + QLatin1Char('_') + pObject->isA()->name().toQString() + QLatin1Char('_') +
         id.getHandle().ascii().toQString();
}

OdDbObjectId kvnTestApplication::objectIdFromReference(const QString& reference, OdDbDatabase* pDb)
{
  const QStringList parts = reference.split(QLatin1Char('_'));
  if (!pDb || parts.size() < 3)
    return OdDbObjectId();
  bool ok = false;
  const qulonglong handle = parts.last().toULongLong(&ok, 16);
  if (!ok)
    return OdDbObjectId();
  const OdDbObjectId id = pDb->getOdDbObjectId(OdDbHandle(OdUInt64(handle)), false);
  return id.isNull() || id.isErased() ? OdDbObjectId() : id;
}
