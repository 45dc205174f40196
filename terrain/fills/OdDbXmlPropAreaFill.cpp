#include "OdDbXmlPropAreaFill.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropAreaFill::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropAreaFill>::createObject());
}

bool OdDbXmlPropAreaFill::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropAreaFill::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropAreaFill::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropAreaFill::getPageId() const
{
  return 0;
}

int OdDbXmlPropAreaFill::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropAreaFill::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Area Fill")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropAreaFillMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropAreaFillMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropAreaFillSpawner::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropAreaFillSpawner>::createObject());
}

OdPropBasePtr OdDbXmlPropAreaFillReport::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropAreaFillReport>::createObject());
}
