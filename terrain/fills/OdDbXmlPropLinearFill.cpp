#include "OdDbXmlPropLinearFill.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropLinearFill::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropLinearFill>::createObject());
}

bool OdDbXmlPropLinearFill::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropLinearFill::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropLinearFill::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropLinearFill::getPageId() const
{
  return 0;
}

int OdDbXmlPropLinearFill::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropLinearFill::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("LinearFill")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropLinearFillReport::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropLinearFillReport>::createObject());
}
