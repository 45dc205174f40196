#include "OdDbXmlPropExtrude.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropExtrude::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropExtrude>::createObject());
}

bool OdDbXmlPropExtrude::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropExtrude::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropExtrude::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropExtrude::getPageId() const
{
  return 0;
}

int OdDbXmlPropExtrude::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropExtrude::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Extrude")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropExtrudeMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropExtrudeMaterial>::createObject());
}
