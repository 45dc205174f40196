#include "OdDbXmlPropHedge.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropHedge::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropHedge>::createObject());
}

bool OdDbXmlPropHedge::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropHedge::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropHedge::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropHedge::getPageId() const
{
  return m_bForceBimDataPage ? 7 : 0;
}

int OdDbXmlPropHedge::getPageIndex() const
{
  return m_bForceBimDataPage ? 70 : 0;
}

const OdString& OdDbXmlPropHedge::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Hedge")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropHedgeMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropHedgeMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropHedgeBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropHedgeBillOfMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropHedgeSpawner::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropHedgeSpawner>::createObject());
}
