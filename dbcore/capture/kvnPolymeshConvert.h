#ifndef KVN_POLYMESH_CONVERT_H
#define KVN_POLYMESH_CONVERT_H

// The polymesh conversion: solids, surfaces, regions and faces triangulated
// into one group per layer, colour and material, each group rebuilt as one
// polygon mesh in the space that held its sources.
#include "kvnCustomGeometrySimplifier.h"
#include "kvnTriangulationHelper.h"

#include "OdDbEntity.h"
#include "OdDbObjectId.h"
#include "OdDbSelectionSet.h"
#include "OdGePoint3dArray.h"
#include "OdString.h"

#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

class OdDbBlockReference;
class OdRxClass;

struct ConvertMeshGroup
{
  OdDbObjectId layer, color, material;
  // Three vertices of its own per triangle.
  OdGePoint3dArray vertices;
  OdArray<OdGePoint3d> textureCoords;
  OdArray<OdInt32> faceList;
  // The sources whose triangles went into the group: erased once its mesh exists.
  std::vector<OdDbObjectId> sources;
};

struct ConvertGroupKey
{
  OdDbObjectId layer, color, material;
  bool operator==(const ConvertGroupKey& o) const
  {
    return layer == o.layer && color == o.color && material == o.material;
  }
};

struct ConvertGroupKeyHash
{
  size_t operator()(const ConvertGroupKey& k) const;
};

typedef std::unordered_map<ConvertGroupKey, ConvertMeshGroup, ConvertGroupKeyHash> ConvertMeshGroups;

class GeometryReceiver : public kvnIGeometryReceiver
{
public:
  void setCurrentGroup(ConvertMeshGroup* group) { m_group = group; }
  void receiveTriangle(const OdGePoint3d* vertexList, const OdGiVertexData* vertexData, const OdInt32* indices,
                       const OdGeVector3d* normal) override;
  // The planar texture coordinate of a corner along the normal's dominant axis.
  static OdGePoint3d planarCoordinate(const OdGePoint3d& corner, const OdGeVector3d& normal);

private:
  ConvertMeshGroup* m_group = nullptr;
};

// The classes triangulated into groups (exact classes).
bool kvnIsTriangulatedClass(const OdRxClass* cls);
// The classes the census counts: the triangulated ones and the two polygon mesh kinds.
bool kvnIsConvertibleClass(const OdRxClass* cls);

// Routes one entity into its group and triangulates it; false when its class is not accepted.
bool triangulateIntoGroup(OdDbEntity* entity, ConvertMeshGroups& groups, GeometryReceiver& receiver,
                          kvnTriangulationHelper& helper);

struct kvnPolymeshConvertOptions
{
  bool keepHierarchy = false;
  OdString blockName = OD_T("Test block");
  bool splitByMaterial = true;
  double smoothAngle = 60.0;
  double deviation = 0.8;
};

struct kvnConvertCensusEntry
{
  OdInt32 count = 0;
  bool enabled = false;
};
typedef std::map<OdRxClass*, kvnConvertCensusEntry> kvnConvertCensus;

namespace kvnPolymeshConvert {

// Counts the convertible entities of a reference's block and of the blocks it nests, once per reference.
void countTypesInBlock(const OdDbBlockReference* reference, kvnConvertCensus& census);
// Gives the reference a block of its own with every nested reference exploded; the id of the new block.
OdDbObjectId flattenBlockReference(const OdDbObjectId& reference, const OdString& name);
// The visible entities of enabled classes inside a reference's blocks, by block.
void collectBlockEntities(const OdDbBlockReference* reference, const std::vector<OdRxClass*>& enabled,
                          std::map<OdDbObjectId, std::vector<OdDbObjectId>>& blockMap);

// One conversion: census, the options (through showOptions), collection and the meshes.
// showOptions may change the options and the census' enabled flags.
struct Run
{
  kvnPolymeshConvertOptions& options;
  kvnConvertCensus& census;
  std::function<void()> showOptions;
};
bool convertSelection(const OdDbObjectIdArray& selection, OdDbDatabase* database, Run& run);

} // namespace kvnPolymeshConvert

#endif
