#include "OdDbXmlPropPrism.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropPrism::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPrism>::createObject());
}

bool OdDbXmlPropPrism::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropPrism::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropPrism::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropPrism::getPageId() const
{
  return 0;
}

int OdDbXmlPropPrism::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropPrism::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Prism")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropPrismMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPrismMaterial>::createObject());
}
