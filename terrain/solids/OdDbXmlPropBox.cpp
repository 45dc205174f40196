#include "OdDbXmlPropBox.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropBox::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBox>::createObject());
}

bool OdDbXmlPropBox::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropBox::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropBox::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropBox::getPageId() const
{
  return 0;
}

int OdDbXmlPropBox::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropBox::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Box")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropBoxMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBoxMaterial>::createObject());
}
