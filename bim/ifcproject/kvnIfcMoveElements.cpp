/*
 * Moves elements by rewriting the relation instances of the model in three steps: copy the
 * unselected containers, detach the path entries from their old wholes, link them under the
 * target. The steps share the paths array: copying replaces ids in it, so the later steps act on
 * the copies and not on their sources. Detaching finds the old relations through inverse
 * attributes, and linking has these recalculated once at the end.
 */
#include "kvnIfcMoveElements.h"

#include "kvnDbIfcProjectInstance.h"
#include "kvnIfcUnits.h"

#include "OdDAISchema.h"
#include "OdIfcFile.h"

#include <unordered_map>

namespace kvn
{
namespace ifc
{
namespace project
{
namespace
{
OdDAI::ApplicationInstancePtr openLive(const OdDAIObjectId& id)
{
  return id.isNull() || id.isErased() ? OdDAI::ApplicationInstancePtr() : id.openObject();
}

// The list without the first occurrence of id; false when it holds none.
bool without(OdDAIObjectIds& list, const OdDAIObjectId& id)
{
  for (unsigned i = 0; i < list.size(); ++i)
    if (list[i] == id)
    {
      list.removeAt(i);
      return true;
    }
  return false;
}

// Works on a list of its own and writes it back. From parts [A, B], taking out A stores [B];
// taking out B next leaves nothing, and the relation is deleted, since IFC wants at least one part
// in it. A relation that did not hold the id is left alone.
void takeOut(OdDAI::ApplicationInstance* rel, const char* partsName, const OdDAIObjectId& id, OdDAI::Model* model)
{
  OdDAIObjectIds parts = referencedIds(rel->getAttr(partsName));
  if (!without(parts, id))
    return;
  if (parts.isEmpty())
    model->deleteInstance(rel->id());
  else
    rel->putAttr(partsName, OdRxValue(parts));
}

// The relation made in this call for the parent, or a new one.
OdDAI::ApplicationInstancePtr relationFor(std::unordered_map<OdDbStub*, OdDAIObjectId>& made, const OdDAIObjectId& parent,
                                          const char* type, const char* wholeName, const OdRxValue& owner,
                                          OdDAI::Model* model)
{
  // One relation serves each parent within a call, so paths that run through the same parent add
  // their parts to the same instance.
  const auto at = made.find(parent.getNested());
  if (at != made.end())
    return at->second.openObject();
  OdDAI::ApplicationInstancePtr rel = model->createEntityInstance(type);
  if (rel.isNull() || !OdIfc::Utils::assignGlobalId(rel))
    return OdDAI::ApplicationInstancePtr();
  if (!owner.isEmpty())
    rel->putAttr("ownerhistory", owner);
  rel->putAttr(wholeName, OdRxValue(parent));
  made[parent.getNested()] = model->appendEntityInstance(rel);
  return rel;
}

// Two paths may share a step, such as [S, W1] and [S, W2]: the second time, S is already among the
// target's parts and is not added twice.
void link(OdDAI::ApplicationInstance* rel, const char* partsName, const OdDAIObjectId& child)
{
  OdDAIObjectIds parts = referencedIds(rel->getAttr(partsName));
  for (const OdDAIObjectId& id : parts)
    if (id == child)
      return;
  parts.append(child);
  rel->putAttr(partsName, OdRxValue(parts));
}
} // namespace

OdDAIObjectId cloneEntityInstance(const OdDAIObjectId& id, OdDAI::Model* model)
{
  OdDAI::ApplicationInstancePtr source = openLive(id);
  if (source.isNull() || !model || !source->getInstanceType())
    return OdDAIObjectId();
  OdDAI::ApplicationInstancePtr copy = model->createEntityInstance(source->typeName().c_str());
  if (copy.isNull() || !OdIfc::Utils::assignGlobalId(copy))
    return OdDAIObjectId();
  for (const OdDAI::Attribute* attribute : source->getInstanceType()->explicitAttributes())
  {
    const char* name = attribute->lowerName().c_str();
    // The copy keeps the identifier assigned above, which must be unique, and gets no geometry.
    // Unset attributes are passed over and stay unset. References are copied as references, so a
    // copied placement is the same instance the source uses.
    if (attribute->lowerName() == "globalid" || attribute->lowerName() == "representation" || !source->testAttr(name))
      continue;
    copy->putAttr(name, source->getAttr(name));
  }
  return model->appendEntityInstance(copy);
}

bool cloneUnselectedNodesInPaths(ElementPaths& paths, const NodeMap& nodes, OdDAI::Model* model, CloneMap& clones)
{
  for (OdArray<OdDAIObjectId>& path : paths)
    for (OdDAIObjectId& entry : path)
    {
      const auto node = nodes.find(entry.getNested());
      if (node == nodes.end() || !node->second)
        return false;
      if (node->second->isSelected() != Qt::Unchecked)
        continue;
      // A container met on several paths is copied once, so its children meet again under the same
      // copy.
      const auto known = clones.find(entry.getNested());
      if (known != clones.end())
      {
        entry = known->second;
        continue;
      }
      const OdDAIObjectId copy = cloneEntityInstance(entry, model);
      if (copy.isNull())
        return false;
      // The key is the source's id, so this line must run before entry is overwritten with the
      // copy.
      clones[entry.getNested()] = copy;
      entry = copy;
    }
  return true;
}

void detachFromAggregations(const OdDAIObjectIds& relations, const OdDAIObjectId& id, OdDAI::Model* model)
{
  for (const OdDAIObjectId& relId : relations)
  {
    OdDAI::ApplicationInstancePtr rel = openLive(relId);
    // Where the id is the whole, the relation is kept, so parts that are on no path stay with it.
    if (rel.isNull() || referencedId(rel->getAttr("relatingobject")) == id)
      continue;
    takeOut(rel, "relatedobjects", id, model);
  }
}

void detachPathElements(const ElementPaths& paths, OdDAI::Model* model)
{
  for (const OdArray<OdDAIObjectId>& path : paths)
    for (const OdDAIObjectId& entry : path)
    {
      OdDAI::ApplicationInstancePtr instance = openLive(entry);
      if (instance.isNull())
        continue;
      // All four lists are read before the first change, because takeOut can delete a relation;
      // openLive then skips ids that are erased.
      const OdDAIObjectIds decomposes = referencedIds(instance->getInverseAttr("decomposes"));
      const OdDAIObjectIds decomposedBy = referencedIds(instance->getInverseAttr("isdecomposedby"));
      const OdDAIObjectIds contains = referencedIds(instance->getInverseAttr("containselements"));
      const OdDAIObjectIds containedIn = referencedIds(instance->getInverseAttr("containedinstructure"));
      detachFromAggregations(decomposes, entry, model);
      detachFromAggregations(decomposedBy, entry, model);
      for (const OdDAIObjectId& relId : contains)
      {
        OdDAI::ApplicationInstancePtr rel = openLive(relId);
        if (!rel.isNull() && referencedId(rel->getAttr("relatingstructure")) != entry)
          takeOut(rel, "relatedelements", entry, model);
      }
      if (!containedIn.isEmpty())
      {
        // An element has at most one containment in IFC, so the first relation is enough.
        OdDAI::ApplicationInstancePtr rel = openLive(containedIn[0]);
        if (!rel.isNull() && referencedId(rel->getAttr("relatingstructure")) != entry)
          takeOut(rel, "relatedelements", entry, model);
      }
    }
}

bool linkPathsUnder(const ElementPaths& paths, const OdDAIObjectId& target, const char* elementKind,
                    OdDAI::Model* model)
{
  OdDAI::ApplicationInstancePtr building = openLive(target);
  if (building.isNull())
    return false;
  const OdRxValue owner = building->testAttr("ownerhistory") ? building->getAttr("ownerhistory") : OdRxValue();
  // Kept apart because one parent can need both: a storey may aggregate spaces and contain walls.
  std::unordered_map<OdDbStub*, OdDAIObjectId> aggregations, containments;
  for (const OdArray<OdDAIObjectId>& path : paths)
  {
    // Each path is walked from the outside in. With building T as target and path [storey S, wall
    // W], T and S are both spatial and get an aggregation; S then becomes the parent, and spatial
    // S with element W gets a containment.
    OdDAIObjectId parent = target;
    for (const OdDAIObjectId& entry : path)
    {
      OdDAI::ApplicationInstancePtr p = openLive(parent), c = openLive(entry);
      if (p.isNull() || c.isNull())
        return false;
      const bool pSpatial = p->isKindOf("ifcspatialstructureelement"), cSpatial = c->isKindOf("ifcspatialstructureelement");
      const bool pElement = p->isKindOf(elementKind), cElement = c->isKindOf(elementKind);
      if ((pSpatial && cSpatial) || (pElement && cElement))
      {
        OdDAI::ApplicationInstancePtr rel =
            relationFor(aggregations, parent, "ifcrelaggregates", "relatingobject", owner, model);
        if (rel.isNull())
          return false;
        link(rel, "relatedobjects", entry);
      }
      else if (pSpatial && cElement)
      {
        OdDAI::ApplicationInstancePtr rel = relationFor(containments, parent, "ifcrelcontainedinspatialstructure",
                                                        "relatingstructure", owner, model);
        if (rel.isNull())
          return false;
        link(rel, "relatedelements", entry);
      }
      parent = entry;
    }
  }
  return model->recalcInverseAttributes() == 0;
}
} // namespace project
} // namespace ifc
} // namespace kvn

bool kvnDbIfcProjectInstance::moveElementsToBuiling(OdArray<OdArray<OdDAIObjectId>>& paths, const OdDAIObjectId& target)
{
  assertReadEnabled();
  if (paths.isEmpty() || !m_model || target.isNull() || target.isErased())
    return false;
  // Every entry must have its node and open before anything changes.
  for (const OdArray<OdDAIObjectId>& path : paths)
    for (const OdDAIObjectId& entry : path)
      if (!m_nodeByDaiId.count(entry.getNested()) || !m_nodeByDaiId.at(entry.getNested()) ||
          entry.openObject().isNull())
        return false;
  if (m_model->mode() == OdDAI::Model::kReadOnly)
    m_model->promoteModelToReadWrite();
  // Promotion is checked by its effect: unless the mode now reads as read-write, the move stops
  // before the model's instances are touched.
  if (m_model->mode() != OdDAI::Model::kReadWrite)
    return false;
  kvn::ifc::project::CloneMap clones;
  if (!kvn::ifc::project::cloneUnselectedNodesInPaths(paths, m_nodeByDaiId, m_model, clones))
    return false;
  // Detaching comes after copying so that an unselected container keeps its old place: by now the
  // path holds its copy, and the original is no longer touched.
  kvn::ifc::project::detachPathElements(paths, m_model);
  return kvn::ifc::project::linkPathsUnder(paths, target,
                                           buildingElementKind(versionOfSchema(m_model->underlyingSchemaName())),
                                           m_model);
}
