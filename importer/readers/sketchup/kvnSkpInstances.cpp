/*
 * Records the visible groups and component instances of an entity list, then turns the records
 * into block references. Recording reads the SketchUp API and registers the materials in use;
 * placing works from the records alone and needs the block records, material ids and definition
 * map to be ready. The definition guid ties the two halves together: it is stored in the record
 * and later looked up among the sorted keys to find the block.
 */
#include "kvnSkpInstances.h"
#include "kvnSkpMaterials.h"

#include "kvnDbBillboard.h"

#include "OdDbBlockReference.h"
#include "OdGeTol.h"

#include <algorithm>
#include <cmath>

namespace
{
// Groups and component instances differ here only in the API functions that read them, so those
// come in as pointers. registerMaterial takes context.lock itself; a caller must not hold it
// already, as std::mutex is not recursive.
template <class Ref>
void collect(SkpImportContext& context, const std::vector<Ref>& list, SUDrawingElementRef (*element)(Ref),
             SUResult (*transformOf)(Ref, SUTransformation*),
             SUResult (*definitionOf)(Ref, SUComponentDefinitionRef*), std::vector<SkpInstanceRecord>& instances)
{
  for (Ref item : list)
  {
    bool hidden = false;
    SUDrawingElementGetHidden(element(item), &hidden);
    if (hidden)
      continue;
    SkpInstanceRecord record;
    SUTransformation t{};
    // Indexes 0, 5, 10 and 15 are the diagonal, so t is the identity if the call below does not
    // fill it.
    for (int k = 0; k < 16; ++k)
      t.values[k] = k % 5 == 0 ? 1.0 : 0.0;
    transformOf(item, &t);
    std::copy(t.values, t.values + 16, record.transform.begin());
    SUComponentDefinitionRef definition = SU_INVALID;
    definitionOf(item, &definition);
    record.definitionGuid = skpString(SUComponentDefinitionGetGuid, definition);
    SUMaterialRef material = SU_INVALID;
    SUDrawingElementGetMaterial(element(item), &material);
    if (SUIsValid(material))
    {
      record.hasMaterial = true;
      record.material = material;
      registerMaterial(context, material);
    }
    instances.push_back(record);
  }
}
} // namespace

void collectGroups(SkpImportContext& context, SUEntitiesRef entities, std::vector<SkpInstanceRecord>& instances)
{
  collect(context, skpList(SUEntitiesGetNumGroups, SUEntitiesGetGroups, entities), SUGroupToDrawingElement,
          SUGroupGetTransform, SUGroupGetDefinition, instances);
}

void collectComponentInstances(SkpImportContext& context, SUEntitiesRef entities,
                               std::vector<SkpInstanceRecord>& instances)
{
  collect(context, skpList(SUEntitiesGetNumInstances, SUEntitiesGetInstances, entities),
          SUComponentInstanceToDrawingElement, SUComponentInstanceGetTransform, SUComponentInstanceGetDefinition,
          instances);
}

OdGeMatrix3d skpInstanceMatrix(const SkpInstanceRecord& record, double unitFactor)
{
  OdGeMatrix3d m;
  // The record runs column by column: transform[12] (i = 0, j = 3) lands in entry[0][3], the x
  // translation.
  for (unsigned i = 0; i < 4; ++i)
    for (unsigned j = 0; j < 4; ++j)
      m.entry[i][j] = record.transform[4 * j + i];
  // Only the translation is divided, as the block's meshes are already in drawing units: 120
  // inches at a factor of 12 become 10. A zero, negative, infinite or NaN factor counts as 1.
  const double f = unitFactor > 0.0 && std::isfinite(unitFactor) ? unitFactor : 1.0;
  m.setTranslation(m.translation() / f);
  if (!m.isScaledOrtho(OdGeContext::gTol))
  {
    OdGePoint3d o;
    OdGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    const double lx = x.length(), ly = y.length(), lz = z.length();
    const OdGeVector3d u = lx > 0 ? x / lx : x, w = ly > 0 ? y / ly : y;
    const OdGeVector3d n = u.crossProduct(w);
    // (u x w) x u is w without its part along u, which makes y perpendicular to x: x = (1,0,0)
    // with y = (1,1,0) gives y = (0,1,0).
    m.setCoordSystem(o, u * lx, n.crossProduct(u) * ly, n * lz);
  }
  return m;
}

// definitionKeys and blockRecords share one index, so the position of a guid among the keys is
// also that of its block.
void placeInstances(size_t definitionIndex, const std::vector<std::string>& definitionKeys,
                    const std::vector<OdDbBlockTableRecordPtr>& blockRecords, const SkpDefinitionRecord& definition,
                    OdDbDatabase* pDb, const SkpMaterialIds& materialIds,
                    const std::map<std::string, SkpDefinitionRecord>& definitions, double unitFactor)
{
  const OdDbBlockTableRecordPtr& owner = blockRecords[definitionIndex];
  for (const SkpInstanceRecord& record : definition.instances)
  {
    // The keys are the definition map's, ascending and unique.
    const auto key = std::lower_bound(definitionKeys.begin(), definitionKeys.end(), record.definitionGuid);
    // lower_bound gives the first key not less than the guid, which may be another definition's;
    // without an equal key the instance is skipped.
    if (key == definitionKeys.end() || *key != record.definitionGuid)
      continue;
    const size_t k = size_t(key - definitionKeys.begin());
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(pDb);
    reference->setBlockTableRecord(blockRecords[k]->objectId());
    // ByBlock stands unless the record's own material has a usable id.
    OdDbObjectId material = pDb->byBlockMaterialId();
    if (record.hasMaterial)
    {
      const auto it = materialIds.find(record.material);
      if (it != materialIds.end() && !it->second.isNull() && !it->second.getHandle().isNull())
        material = it->second;
    }
    reference->setMaterial(material, true);
    reference->setVisibility(OdDb::kVisible);
    const OdGeMatrix3d m = skpInstanceMatrix(record, unitFactor);
    reference->setBlockTransform(m);
    const auto target = definitions.find(record.definitionGuid);
    if (target != definitions.end() && target->second.facesCamera)
    {
      kvnDbBillboardPtr billboard = kvnDbBillboard::createObject();
      billboard->setDatabaseDefaults(pDb);
      // The reference goes into the billboard and is not appended to the owner itself; only the
      // billboard is.
      billboard->attachEntity(reference);
      OdGePoint3d o;
      OdGeVector3d x, y, z;
      m.getCoordSystem(o, x, y, z);
      billboard->set(o, y.normal(), z.normal());
      owner->appendOdDbEntity(billboard);
      kvnAddToBillboardDict(pDb, billboard);
    }
    else
      owner->appendOdDbEntity(reference);
  }
}
