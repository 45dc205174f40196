#include "OdDbXmlPropSweep.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropSweep::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSweep>::createObject());
}

bool OdDbXmlPropSweep::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropSweep::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropSweep::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropSweep::getPageId() const
{
  return 0;
}

int OdDbXmlPropSweep::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropSweep::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Sweep")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropSweepMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSweepMaterial>::createObject());
}
