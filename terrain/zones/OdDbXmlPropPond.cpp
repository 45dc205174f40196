#include "OdDbXmlPropPond.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropPond::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPond>::createObject());
}

bool OdDbXmlPropPond::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropPond::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropPond::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropPond::getPageId() const
{
  return 0;
}

int OdDbXmlPropPond::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropPond::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Pond")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropPondMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPondMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropPondBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPondBillOfMaterial>::createObject());
}
