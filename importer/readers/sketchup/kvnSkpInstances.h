#ifndef KVN_SKP_INSTANCES_H
#define KVN_SKP_INSTANCES_H

// SketchUp groups and component instances: recorded while an entity list is
// collected, placed as block references (inside a billboard for definitions
// that always face the camera) once every definition has its block.
#include "kvnSkpFaces.h"
#include "kvnSkpRecords.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"

#include <map>
#include <string>
#include <vector>

// The visible groups, respectively component instances, of the list.
void collectGroups(SkpImportContext& context, SUEntitiesRef entities, std::vector<SkpInstanceRecord>& instances);
void collectComponentInstances(SkpImportContext& context, SUEntitiesRef entities,
                               std::vector<SkpInstanceRecord>& instances);

// The placement of a record: the API's matrix, its translation in drawing
// units, a sheared matrix rebuilt on its first axis.
OdGeMatrix3d skpInstanceMatrix(const SkpInstanceRecord& record, double unitFactor);

// The references of definition's instances, into blockRecords[definitionIndex].
void placeInstances(size_t definitionIndex, const std::vector<std::string>& definitionKeys,
                    const std::vector<OdDbBlockTableRecordPtr>& blockRecords, const SkpDefinitionRecord& definition,
                    OdDbDatabase* pDb, const SkpMaterialIds& materialIds,
                    const std::map<std::string, SkpDefinitionRecord>& definitions, double unitFactor);

#endif
