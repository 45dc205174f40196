#include "OdDbXmlPropStair.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropStair::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropStair>::createObject());
}

bool OdDbXmlPropStair::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropStair::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropStair::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropStair::getPageId() const
{
  return 0;
}

int OdDbXmlPropStair::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropStair::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Stair")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropStairMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropStairMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropStairBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropStairBillOfMaterial>::createObject());
}
