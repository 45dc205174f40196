#include "OdDbXmlPropCurb.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropCurb::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCurb>::createObject());
}

bool OdDbXmlPropCurb::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropCurb::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropCurb::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropCurb::getPageId() const
{
  return m_bForceBimDataPage ? 7 : 0;
}

int OdDbXmlPropCurb::getPageIndex() const
{
  return m_bForceBimDataPage ? 70 : 0;
}

const OdString& OdDbXmlPropCurb::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Curb")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropCurbMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCurbMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropCurbBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCurbBillOfMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropCurbBimData::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCurbBimData>::createObject());
}
