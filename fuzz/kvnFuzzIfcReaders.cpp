// The attribute readers over any IFC file: every instance through the
// attribute walk, the identity rows and both inverse readers, every set
// through its set reader, every material definition and every element's
// material through the material readers, every element's attribute tree,
// every instance through the unit readers,
// and the model once through the model element tree. No reader may crash,
// loop without end or let an error out.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnIfcAttribReaders.h"
#include "kvnIfcAttribTrees.h"
#include "kvnIfcMaterialReaders.h"
#include "kvnIfcServices.h"
#include "kvnIfcUnits.h"

#include "OdDAIModel.h"
#include "OdIfcFile.h"

int kvnFuzzIfcReaders(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  static kvn::ifc::ServicesManager services;
  OdIfcFilePtr file = services->createDatabase(OdIfcHostAppServices::kNoSchema);
  if (file->readBuffer(reinterpret_cast<const char*>(data), size) != eOk || file->getModel().isNull())
    return 0;
  OdDAI::ModelPtr model = file->getModel();
  using namespace kvn::ifc;
  auto lists = std::make_shared<ElementInversesData::Lists>();
  for (auto& list : *lists)
    list = std::make_shared<DisplayRows>();
  for (const OdDAIObjectId& id : model->getInstances())
  {
    OdDAI::ApplicationInstancePtr instance = id.openObject();
    if (instance.isNull())
      continue;
    DisplayRows attributes, history, placement, units;
    getAttributes(id, attributes, history, placement, units);
    if (!getProductAttributes(id))
      kvnFuzzFail("the product rows are null");
    std::vector<ElementInversesAttrData> records;
    getElementInversesAttrs(id, records);
    ElementInversesData all(lists, true);
    getElementInversesAttrs(id, all);
    DisplayRows rows;
    if (instance->isKindOf("IfcPropertySetDefinition"))
    {
      getPSetProperty(id, rows);
      getQSetProperty(id, rows);
    }
    if (instance->isKindOf("IfcMaterialDefinition") || instance->isKindOf("IfcMaterialUsageDefinition") ||
        instance->isKindOf("IfcMaterialList"))
      getMaterialAttrs(id, rows);
    if (instance->isKindOf("IfcElement") || instance->isKindOf("IfcTypeObject"))
    {
      getMaterialAttrsIfAny(id, rows);
      if (!AttribDataNode::getDataTree(id))
        kvnFuzzFail("a live element has no attribute tree");
    }
    if (instance->isKindOf("IfcProject"))
      AttribDataNode::getDataTree(id);
    // Every instance as a project, an assignment and a unit.
    const OdDAIObjectIds unitList = UnitAssignment::getUnits(project::getUnitsInContext(id));
    const auto pairs = UnitAssignment::getUnitsVisData(unitList);
    if (!pairs)
      kvnFuzzFail("no unit pairs list");
    const auto own = UnitAssignment::getUnitsVisData(UnitAssignment::getUnits(id));
    for (const auto& pair : *own)
      if (pair.first.isEmpty() || pair.second.isEmpty())
        kvnFuzzFail("an incomplete unit pair");
    getUnitVisData(id);
  }
  collectModelElements(model, AttribDataNode::create(kVersionUnknown));
  return 0;
}
