#include "OdDbXmlPropPlaceObjectOnSurface.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropPlaceObjectOnSurface::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPlaceObjectOnSurface>::createObject());
}

bool OdDbXmlPropPlaceObjectOnSurface::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropPlaceObjectOnSurface::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropPlaceObjectOnSurface::getPropertyValues(OdPropContext&) const
{
  return false;
}

const OdString& OdDbXmlPropPlaceObjectOnSurface::getDisplayName() const
{
  static const OdString title = kvnTerrainTr(QObject::tr("PlaceObjectOnSurface"));
  return title;
}

int OdDbXmlPropPlaceObjectOnSurface::getPageIndex() const
{
  return 5;
}
