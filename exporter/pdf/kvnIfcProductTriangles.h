#ifndef KVN_IFC_PRODUCT_TRIANGLES_H
#define KVN_IFC_PRODUCT_TRIANGLES_H

// The coloured triangles of an IFC product's drawing object: the
// triangulated visualisation data it offers, or, for a block placed on a
// surface, the meshes and FBX scenes of its block content drawn by the IFC
// vectoriser. Each mesh or scene is drawn once and its triangles added once
// per placement. Every triangle takes the colour of the node's IFC type.
#include "kvnPrcTriangles.h"

#include "OdGeMatrix3d.h"
#include "OdString.h"

class OdDbBlockReference;
class OdDbDatabase;
class kvnIBimIfcRepresentationData;
class kvnIBimRepresentationNode;

namespace kvn {
namespace ifc {
class VectorializerInitHelper;
}

namespace pdf {

struct TriangleColor
{
  OdUInt8 red = 192;
  OdUInt8 green = 192;
  OdUInt8 blue = 192;
  OdUInt8 alpha = 255;
};

// The colour of the IFC type table for the type (exact match), grey
// 192, 192, 192 opaque for a type not in it.
TriangleColor ifcTypeTriangleColor(const OdString& type);

// Appends the triangles of the node's drawing object: nothing for a null or
// erased object or one without IFC visualisation data. Faces of a shell
// list that point outside its arrays are left out, with one console line
// naming the object.
void collectNodeTriangles(const kvnIBimRepresentationNode& node, OdDbDatabase* database, TriangleInfoList& list);

// The triangles of a block placed on a surface whose data is not
// triangulated: its block content, meshes and FBX scenes through nested
// references and multi-representation blocks, placed by data's transform.
// A reference whose block is null or erased raises OdError(21), with
// nothing appended; a reference whose block is already on the walk's path,
// or nested deeper than the walk's bound, is skipped.
void collectPlacedObjectTriangles(const OdDbBlockReference& placedObject, const kvnIBimIfcRepresentationData& data,
                                  OdDbDatabase* database, const TriangleColor& color, TriangleInfoList& list);

// Appends the triangles of the vectoriser's last drawing transformed by
// matrix, reading the first indexCount face list values (groups of a count
// and three indices). Normals go through the inverse transpose and are
// made unit length again (a zero normal stays zero). An index outside its
// array raises OdError(eInvalidIndex), with nothing appended.
void appendVectorizedTriangles(const kvn::ifc::VectorializerInitHelper& vectorizer, TriangleInfoList& list,
                               const TriangleColor& color, const OdGeMatrix3d& matrix, unsigned int indexCount);

// The same on the arrays of one drawing: indexLength values at indices, of
// which the first indexCount are read.
void appendVectorizedTriangles(const OdGePoint3d* vertices, unsigned int vertexCount, const OdGeVector3d* normals,
                               unsigned int normalCount, const long* indices, unsigned int indexLength,
                               unsigned int indexCount, TriangleInfoList& list, const TriangleColor& color,
                               const OdGeMatrix3d& matrix);

} // namespace pdf
} // namespace kvn

#endif
