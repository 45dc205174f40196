#include "OdDbXmlPropSwimPool.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropSwimPool::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSwimPool>::createObject());
}

bool OdDbXmlPropSwimPool::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropSwimPool::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropSwimPool::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropSwimPool::getPageId() const
{
  return 0;
}

int OdDbXmlPropSwimPool::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropSwimPool::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("SwimPool")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropSwimPoolMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSwimPoolMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropSwimPoolBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSwimPoolBillOfMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropSwimPoolEdges::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSwimPoolEdges>::createObject());
}
