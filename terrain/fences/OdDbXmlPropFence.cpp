#include "OdDbXmlPropFence.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropFence::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropFence>::createObject());
}

bool OdDbXmlPropFence::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropFence::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropFence::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropFence::getPageId() const
{
  return 0;
}

int OdDbXmlPropFence::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropFence::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Fence")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropFenceMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropFenceMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropFenceBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropFenceBillOfMaterial>::createObject());
}
