#ifndef KVN_SKP_FACES_H
#define KVN_SKP_FACES_H

// SketchUp faces into polygon meshes. Collection groups the faces of an
// entity list by shared edges (one group for a definition, one per connected
// set at the model's top level); conversion turns each group into one mesh
// (one SketchUp vertex, edge and face is one mesh vertex, edge and face),
// built in inches and scaled once into drawing units.
#include "kvnSkpRecords.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <map>
#include <string>

using SkpMaterialIds = std::map<SUMaterialRef, OdDbObjectId, SkpRefLess>;

struct SkpConversionSettings
{
  bool enableEdgeVisibilityAngle = false;
  double edgeVisibilityAngle = 0.0;
  bool enableSmoothNormalsAngle = false;
  double smoothNormalsAngle = 0.0;
  double unitFactor = 1.0;  // inches per drawing unit
  int drawingUnits = 6;
  bool doFaceOrdering = false;
  bool createBackFaces = false;
};

// Grows group groupIndex from the seed through shared edges (a new group
// when the index is past the last).
void collectConnectedFaces(SkpImportContext& context, SUFaceRef seedFace,
                           std::vector<SkpIndexMap<SUEdgeRef>>& edgeIndexMaps,
                           std::vector<SkpIndexMap<SUFaceRef>>& faceIndexMaps, size_t groupIndex);
// The group's vertices from its edges, in edge order.
void collectGroupVertices(const SkpIndexMap<SUEdgeRef>& edgeIndexMap, SkpIndexMap<SUVertexRef>& vertexIndexMap);
// The face groups of an entity list: one for a definition, one per
// connected set of the model's own list.
void collectFaceGroups(SkpImportContext& context, SUEntitiesRef entities, SkpDefinitionRecord& record,
                       bool oneGroup);

// The definition's block record with one mesh per group: the given record, or
// a new one ("Block #<index> <identity>") added to the block table.
// Conversion errors of the parallel loop are raised after it, the first one.
OdDbBlockTableRecordPtr buildDefinitionBlock(unsigned int definitionIndex, const std::string& modelIdentity,
                                             SkpDefinitionRecord& definition, OdDbDatabase* pDb,
                                             const SkpMaterialIds& materialIds, const SkpConversionSettings& settings,
                                             OdDbBlockTableRecordPtr givenRecord);

#endif
