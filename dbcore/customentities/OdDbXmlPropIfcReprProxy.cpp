#include "OdDbXmlPropIfcReprProxy.h"

#include "kvnDbIfcReprProxy.h"
#include "kvnEncodedPropertyNames.h"
#include "kvnPropSourceRegistration.h"

#include "OdError.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>

namespace
{
const OdChar* const kSourceName = OD_T("IfcReprProxy");

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }
} // namespace

OdPropBasePtr OdDbXmlPropIfcReprProxy::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropIfcReprProxy>::createObject());
}

bool OdDbXmlPropIfcReprProxy::getPropertyValues(OdPropContext& root) const
{
  setCurrentPropertySourceName(kSourceName);
  OdDbObjectPtr object = openObject(OdDb::kForRead);
  if (object.isNull())
    return false;
  kvnDbIfcReprProxyPtr proxy = kvnDbIfcReprProxy::cast(object.get());
  if (proxy.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), kvnDbIfcReprProxy::desc());
  OdPropContext data = root.addCategory(OD_T("IfcReprProxy Data"));
  data.setVisibleName(tr("IfcReprProxy Data"));
  const struct
  {
    const OdChar* item;
    const char* visibleName;
    OdString value;
  } rows[] = {
    {OD_T("IfcClassInstance"), QT_TRANSLATE_NOOP("QObject", "Instance Of"), proxy->getIfcClassInstance()},
    {OD_T("IfcGlobalId"), QT_TRANSLATE_NOOP("QObject", "Global Id"), proxy->getIfcGlobalId()},
    {OD_T("IfcName"), QT_TRANSLATE_NOOP("QObject", "Name"), proxy->getIfcName()},
    {OD_T("IfcDescription"), QT_TRANSLATE_NOOP("QObject", "Description"), proxy->getIfcDescription()},
    {OD_T("IfcProjectName"), QT_TRANSLATE_NOOP("QObject", "Project Name"), proxy->getIfcProjectName()},
    {OD_T("IfcSiteName"), QT_TRANSLATE_NOOP("QObject", "Site Name"), proxy->getIfcSiteName()},
    {OD_T("IfcBuildingName"), QT_TRANSLATE_NOOP("QObject", "Building Name"), proxy->getIfcBuildingName()},
    {OD_T("IfcBuildingStoreyName"), QT_TRANSLATE_NOOP("QObject", "Building Storey Name"),
     proxy->getIfcBuildingStoreyName()},
  };
  for (const auto& row : rows)
    data.addProperty(encodePropertyName(row.item, OdChar('0')), row.value, OD_T("string"))
      .setEnabled(false)
      .setVisibleName(tr(row.visibleName));
  return true;
}

void OdDbXmlPropIfcReprProxy::registerPropertiesSource()
{
  kvnRegisterSourceFactory({OD_T("kvnDbIfcReprProxy")}, &OdDbXmlPropIfcReprProxy::createObject, -1);
}

void OdDbXmlPropIfcReprProxy::unregisterPropertiesSource()
{
  kvnUnregisterSourceFactory({OD_T("kvnDbIfcReprProxy")}, &OdDbXmlPropIfcReprProxy::createObject);
}
