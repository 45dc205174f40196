#include "kvnIfcUnits.h"

#include "OdDAIModel.h"

namespace
{
OdDAI::ApplicationInstancePtr openLive(const OdDAIObjectId& id)
{
  if (id.isNull() || id.isErased())
    return OdDAI::ApplicationInstancePtr();
  return id.openObject();
}
} // namespace

OdDAIObjectId kvn::ifc::referencedId(const OdRxValue& value)
{
  OdDAIObjectId id;
  if (const OdDAIObjectId* direct = value.get<OdDAIObjectId>())
    id = *direct;
  else if (const OdDAI::Select* select = value.get<OdDAI::Select>())
    select->getHandle(id);
  return id;
}

OdDAIObjectIds kvn::ifc::referencedIds(const OdRxValue& value)
{
  OdDAIObjectIds ids;
  if (const OdDAIObjectIds* direct = value.get<OdDAIObjectIds>())
  {
    for (const OdDAIObjectId& id : *direct)
      if (!id.isNull())
        ids.append(id);
    return ids;
  }
  const OdDAI::Aggregate* list = value.get<OdDAI::Aggregate>();
  for (int i = 0, n = list ? list->getMemberCount() : 0; i < n; ++i)
  {
    const OdDAIObjectId id = referencedId(list->getValue(i));
    if (!id.isNull())
      ids.append(id);
  }
  return ids;
}

OdDAIObjectId kvn::ifc::project::getUnitsInContext(const OdDAIObjectId& project)
{
  const OdDAI::ApplicationInstancePtr instance = openLive(project);
  if (instance.isNull() || !instance->testAttr("unitsincontext"))
    return OdDAIObjectId();
  return referencedId(instance->getAttr("unitsincontext"));
}

OdDAIObjectIds kvn::ifc::UnitAssignment::getUnits(const OdDAIObjectId& unitAssignment)
{
  const OdDAI::ApplicationInstancePtr instance = openLive(unitAssignment);
  if (instance.isNull() || !instance->testAttr("units"))
    return OdDAIObjectIds();
  // The members are selects of unit entities.
  return referencedIds(instance->getAttr("units"));
}
