#include "OdDbXmlPropLightsContainer.h"

#include "IkvnBlocks.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnBlockWalk.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnPropEditRefusal.h"
#include "kvnXmlPropNResEntity.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLight.h"
#include "OdDbSubentPath.h"
#include "OdDbXRefMan.h"
#include "OdRxObjectImpl.h"

#include <QFileInfo>
#include <QObject>

OdDbObjectId OdDbXmlPropLightsContainer::s_SelectedLight;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

const OdChar* const kLightInfo = OD_T("LightInfo");

} // namespace

OdPropBasePtr OdDbXmlPropLightsContainer::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropLightsContainer>::createObject());
}

OdDbObjectIdArray OdDbXmlPropLightsContainer::getContainedLights() const
{
  OdDbObjectIdArray lights;
  OdDbObjectPtr object = openObject(OdDb::kForRead);
  if (!kvnFindService<IkvnBlocks>() || object.isNull())
    return lights;
  OdDbObjectId block;
  if (object->isKindOf(OdDbBlockTableRecord::desc()))
    block = object->objectId();
  else if (object->isKindOf(OdDbBlockReference::desc()))
    block = static_cast<OdDbBlockReference*>(object.get())->blockTableRecord();
  else
    return lights;
  object.release();

  OdDbObjectIdArray xBlocks;
  bool collectXBlocks = true;
  const kvnBlockEntityVisitor collect = [&](OdDbEntity* entity, const OdGeMatrix3d&, bool&) {
    const OdDbObjectId id = entity->objectId();
    if (entity->isKindOf(OdDbLight::desc()))
    {
      if (!lights.contains(id))
        lights.append(id);
    }
    else if (collectXBlocks && entity->isKindOf(kvnDbXBlock::desc()) && !xBlocks.contains(id))
      xBlocks.append(id);
  };
  kvnForEachEntityInBlock(block, collect, true);
  collectXBlocks = false;
  for (const OdDbObjectId& id : xBlocks)
  {
    kvnDbXBlockPtr xBlock = kvnDbXBlock::cast(id.openObject(OdDb::kForRead));
    if (xBlock.isNull())
      continue;
    OdDbObjectIdArray walked;
    for (kvnDbXBlock::RepresentationType type : {kvnDbXBlock::kCAD3D, kvnDbXBlock::kRender3D, kvnDbXBlock::kNavigation3D})
    {
      OdSmartPtr<OdDbBlockReference> instance = xBlock->getInstanceForRepresentation(type, false, false);
      if (instance.isNull() || walked.contains(instance->objectId()))
        continue;
      walked.append(instance->objectId());
      kvnForEachEntityInBlock(instance->blockTableRecord(), collect, true);
    }
  }
  return lights;
}

std::unique_ptr<kvnXmlPropNResEntity> OdDbXmlPropLightsContainer::getLightProps(OdSmartPtr<OdDbObject> object) const
{
  if (object.isNull() || !object->isKindOf(OdDbLight::desc()))
    return nullptr;
  OdDbEntityPtr light(static_cast<OdDbEntity*>(object.get()));
  object.release();
  return std::unique_ptr<kvnXmlPropNResEntity>(
    new kvnXmlPropNResEntity(light->database(), OD_T("Entity/Lights"), light));
}

std::unique_ptr<kvnXmlPropNResEntity> OdDbXmlPropLightsContainer::getLightProps(const OdDbObjectId& id) const
{
  return getLightProps(id.openObject(OdDb::kForRead));
}

OdString OdDbXmlPropLightsContainer::lightLabel(const OdDbObjectId& lightId)
{
  OdDbObjectPtr object = lightId.safeOpenObject(OdDb::kForRead);
  if (!object->isKindOf(OdDbLight::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbLight::desc());
  const OdDbLight* light = static_cast<const OdDbLight*>(object.get());
  const QString file = light->database() ? light->database()->getFilename().toQString() : QString();
  QString name = light->name().toQString();
  if (name.size() > 15)
    name = name.left(12) + QStringLiteral("...");
  const QString label = QFileInfo(file).baseName() + QStringLiteral(" Light ") +
                        QString::number(OdUInt64(lightId.getHandle())) + QStringLiteral(" (") + name +
                        QStringLiteral(")");
  return OdString::fromQString(label);
}

bool OdDbXmlPropLightsContainer::getPropertyValues(OdPropContext& root) const
{
  const OdDbObjectIdArray lights = getContainedLights();
  if (!getConsole())
    return true;
  OdPropContext category = root.addCategory(OD_T("Lights"));
  category.setVisibleName(tr("Lights List")).setExpandable(true);
  {
    OdPropContext grid = category.addProperty(OD_T("LightsList"), OdString(), OD_T("grid"));
    if (!lights.contains(s_SelectedLight))
      s_SelectedLight = OdDbObjectId();
    IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
    for (const OdDbObjectId& id : lights)
    {
      if (s_SelectedLight.isNull())
        s_SelectedLight = id;
      const OdString reference = app ? OdString::fromQString(app->objectReference(id)) : OdString();
      OdPropContext row = grid.addProperty(reference, OdString(), OD_T("row"));
      row.setIsCurrent(id == s_SelectedLight);
      OdDbObjectIdArray path;
      path.append(id);
      row.setSubEntPath(OdDbFullSubentPath(path, OdDbSubentId()));
      row.addProperty(tr("Name"), lightLabel(id), OD_T("label")).setEnabled(false);
    }
  }
  if (s_SelectedLight.isValid() && !s_SelectedLight.isErased())
    if (std::unique_ptr<kvnXmlPropNResEntity> props = getLightProps(s_SelectedLight))
      props->getPropertyValues(category);
  return true;
}

bool OdDbXmlPropLightsContainer::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                           OdStringArray& images) const
{
  if (!getConsole() || !s_SelectedLight.isValid() || s_SelectedLight.isErased())
    return false;
  const int at = path.find(kLightInfo);
  std::unique_ptr<kvnXmlPropNResEntity> props = getLightProps(s_SelectedLight);
  return at >= 0 && props && props->getPropertyPossibleValues(path.mid(at), values, images);
}

bool OdDbXmlPropLightsContainer::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  action = 0;
  if (!getConsole())
    return false;
  if (value == OD_T("<setCurrent>") || value == OD_T("<SetCurrent>"))
  {
    const QStringList parts = path.toQString().split(QLatin1Char('/'));
    IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
    s_SelectedLight = app ? app->objectIdFromReference(parts.last(), nullptr) : OdDbObjectId();
    // A host that knows no open drawings by name still knows the page's own.
    OdDbObjectPtr object = openObject(OdDb::kForRead);
    if (app && s_SelectedLight.isNull() && !object.isNull())
      s_SelectedLight = app->objectIdFromReference(parts.last(), object->database());
    action = 12;
    return true;
  }
  const int at = path.find(kLightInfo);
  if (!s_SelectedLight.isValid() || s_SelectedLight.isErased() || at <= 0)
    return false;
  OdDbObjectPtr object = s_SelectedLight.safeOpenObject(OdDb::kForWrite);
  if (!object->isKindOf(OdDbLight::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbLight::desc());
  OdDbEntityPtr light(static_cast<OdDbEntity*>(object.get()));
  OdDbDatabase* db = light->database();
  const OdDbObjectId xrefBlock = db ? OdDbXRefMan::xrefBlockId(db) : OdDbObjectId();
  OdDbBlockTableRecordPtr host;
  OdRxObjectPtr before;
  if (xrefBlock.isValid())
  {
    host = xrefBlock.safeOpenObject(OdDb::kForWrite);
    before = light->clone();
  }
  std::unique_ptr<kvnXmlPropNResEntity> props = getLightProps(object);
  if (!props)
    return false;
  const bool done = props->setPropertyValue(path.mid(at), value, action);
  if (!done)
    return false;
  light->downgradeOpen();
  if (host.isNull())
    return true;
  try
  {
    kvnOdDbXBlocksManager::updateEntityInFile(db->getFilename(), light);
  }
  catch (const OdError& e)
  {
    // The attached drawing keeps what its file holds.
    light->upgradeOpen();
    light->copyFrom(before);
    light->downgradeOpen();
    return kvnRefusePropertyEdit(QObject::tr("The light could not be written into %1: %2")
                                   .arg(db->getFilename().toQString(), e.description().toQString()));
  }
  OdDbObjectIdArray references;
  host->getBlockReferenceIds(references, true);
  host->downgradeOpen();
  for (const OdDbObjectId& id : references)
  {
    OdDbEntityPtr reference = id.safeOpenObject(OdDb::kForWrite);
    reference->recordGraphicsModified(true);
    reference->downgradeOpen();
  }
  return true;
}
