#include "OdDbXmlPropRoad.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropRoad::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRoad>::createObject());
}

bool OdDbXmlPropRoad::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropRoad::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropRoad::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropRoad::getPageId() const
{
  return 0;
}

int OdDbXmlPropRoad::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropRoad::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Road")), m_displayName, getPageId());
}

namespace {

OdString sectionTypeText(int type)
{
  switch (type)
  {
  case 1:
    return kvnTerrainTr(QObject::tr("Ramp"));
  case 2:
    return kvnTerrainTr(QObject::tr("Rural"));
  case 3:
    return kvnTerrainTr(QObject::tr("Road 2"));
  default:
    return kvnTerrainTr(QObject::tr("Road"));
  }
}

} // namespace

OdString OdDbXmlPropRoad::SectionType2String(int type)
{
  return sectionTypeText(type);
}

int OdDbXmlPropRoad::String2SectionType(const OdString& text)
{
  for (int type = 0; type < 4; ++type)
    if (text == sectionTypeText(type))
      return type;
  return 0;
}

OdPropBasePtr OdDbXmlPropRoadMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRoadMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropRoadBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRoadBillOfMaterial>::createObject());
}
