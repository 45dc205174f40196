#include "OdDbXmlPropFence.h"

#include "CBillOfMaterials.h"
#include "kvnDbFence.h"
#include "kvnIndexedPropKeys.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"

#include "OdPropContext.h"
#include "OdRxObjectImpl.h"

#include <QObject>

namespace {

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }

const OdChar* const kFencePrefix = OD_T("FENCE");

void useFencePrefix() { setPropKeyPrefix(kFencePrefix); }

// The fence's material slots as the Materials tab edits them.
kvnMaterialUICollector collectorOf(const kvnDbFence* fence)
{
  kvnMaterialUICollector collector;
  if (fence->materialManager())
    collector.setMaterialManager(fence->materialManager(), fence->objectId());
  return collector;
}

} // namespace

const OdChar* OdDbXmlPropFence::keyPrefix() const
{
  return kFencePrefix;
}

bool OdDbXmlPropFence::writeEntityPage(kvnDbFencePtr& fence, OdPropContext& root) const
{
  OdDbDatabase* db = fence->database();
  if (getPageId() == 2)
  {
    const CBillOfMaterials& bom = fence->getBOMForRead();
    OdPropContext id = root.addProperty(makePropKey(OD_T("BOM_ID"), L'0'), bom.getId(), OD_T("string"));
    id.setVisibleName(tr("ID"));
    id.setEnabled(false);
    root.addProperty(makePropKey(OD_T("BOM_SHOW"), L'0'),
                     OdPropContext::valueToString(this, OdVariant(bom.isShown()), OD_T("bool")), OD_T("bool"))
      .setVisibleName(tr("Add to bill of materials"));
    bom.fillProperties(db, OD_T("FENCE"), root);
    return true;
  }
  if (getPageId() == 1)
  {
    const kvnMaterialUICollector collector = collectorOf(fence);
    if (collector.hasMaterialManager())
      kvnMaterialTabProperties(&collector, root, true, true);
    return true;
  }
  SFenceParameters params;
  fence->getParams(params);
  params.getPropertyValues(db, root);
  OdArray<SFenceGate> gates;
  fence->getGates(gates);
  if (gates.isEmpty())
    return true;
  OdPropContext list = root.addCategory(OD_T("Gates"));
  list.setVisibleName(tr("Gates"));
  for (unsigned i = 0; i < gates.size(); ++i)
  {
    // Each gate page sets its own prefix: the group and button are the fence's.
    useFencePrefix();
    OdPropContext group = list.addCategory(makeIndexedPropKey(OD_T("GATE"), L'J', int(i)));
    group.setVisibleName(OdString::fromQString(QObject::tr("Gate nr.%1").arg(i + 1)));
    OdPropContext remove = group.addProperty(makePropKey(OD_T("RemoveGate"), L'G'),
                                             OdPropContext::valueToString(this, OdVariant(true), OD_T("button")),
                                             OD_T("button"));
    remove.setVisibleName(tr("Remove gate"));
    remove.attr(OD_T("ButtonText"), OD_T(""));
    remove.attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/remove-element.png"));
    gates[i].getPropertyValues(db, group);
  }
  useFencePrefix();
  return true;
}

bool OdDbXmlPropFence::setEntityValue(kvnDbFencePtr& fence, const OdString& path, const OdString& value,
                                      Action_t& action)
{
  int index = -1;
  const OdString group = parseIndexedPropKey(path, L'J', index);
  const OdString button = parsePropKey(path, L'G');
  const OdString name = parsePropKey(path, L'0');
  fence->upgradeOpen();
  OdDbDatabase* db = fence->database();
  SFenceParameters params;
  fence->getParams(params);
  OdArray<SFenceGate> gates;
  fence->getGates(gates);
  if (name == OD_T("BOM_SHOW"))
  {
    fence->getBOMForWrite().setShown(value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
    return true;
  }
  if (group == OD_T("GATE") && index >= 0 && index < int(gates.size()))
  {
    if (button == OD_T("RemoveGate"))
    {
      gates.removeAt(unsigned(index));
      fence->setGates(gates, true);
      action = Action_t(12);
      return true;
    }
    bool rebuild = false;
    if (!gates[unsigned(index)].setPropertyValue(db, path, value, rebuild))
      return false;
    fence->setGates(gates, rebuild);
    return true;
  }
  useFencePrefix();
  if (params.setPropertyValue(db, path, value))
  {
    fence->setParams(params, true);
    return true;
  }
  kvnMaterialUICollector collector = collectorOf(fence);
  if (!collector.hasMaterialManager())
    return false;
  int slot = -1;
  if (!kvnSetMaterialTabProperty(&collector, db, path, value, slot))
    return false;
  if (slot >= 0)
    fence->updatePolyMesh(slot);
  return true;
}

bool OdDbXmlPropFence::entityPossibleValues(kvnDbFencePtr&, const OdString& path, OdStringArray& values,
                                            OdStringArray&) const
{
  int index = -1;
  const OdString group = parseIndexedPropKey(path, L'J', index);
  if (group == OD_T("GATE"))
  {
    SFenceGate::getPropertyPossibleValues(path, values);
    return true;
  }
  useFencePrefix();
  return SFenceParameters::getPropertyPossibleValues(path, values);
}
