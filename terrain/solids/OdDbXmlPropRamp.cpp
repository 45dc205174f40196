#include "OdDbXmlPropRamp.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropRamp::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRamp>::createObject());
}

bool OdDbXmlPropRamp::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropRamp::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropRamp::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropRamp::getPageId() const
{
  return 0;
}

int OdDbXmlPropRamp::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropRamp::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Ramp")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropRampMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRampMaterial>::createObject());
}
