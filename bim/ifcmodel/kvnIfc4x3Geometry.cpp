/*
 * Builds IFC 4.3 geometry instances from polygon meshes. Both entry points return null when there
 * is nothing to build, read the length factor once, then go through the faces and let polyLoop
 * turn each written loop into points and an IfcPolyLoop. The loop is wrapped in a bound, the
 * bounds are set on a face, and the face ids are gathered for the face set or shell that the
 * returned item refers to. Instances are linked by id, so each one exists in the model before its
 * id is handed on.
 */
#include "kvnIfc4x3Geometry.h"

#include "kvnBimRepresentationTree.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfcGeometryWriters.h"

#include "OdError.h"

#include <QDebug>

namespace kvn
{
namespace bim
{
namespace v4x3
{
namespace
{
using namespace OdIfc4x3_rc4;
using kvn::ifc::createIfc4x3Instance;

// The loop's points and the loop; null for fewer than three corners.
template <class Loop>
OdDAIObjectId polyLoop(OdDAI::Model* model, const OdArray<polymesh::Vertex>& vertices, const Loop& corners,
                       double factor)
{
  if (corners.size() < 3)
    return OdDAIObjectId();
  OdDAIObjectIds points;
  points.reserve(unsigned(corners.size()));
  for (const auto index : corners)
  {
    // The cast makes a negative index huge, so this one comparison refuses both ends; with 8
    // vertices, 0 to 7 pass. It must stand before the access to vertices below.
    if (std::size_t(index) >= std::size_t(vertices.size()))
      throw OdError_InvalidIndex();
    const OdGePoint3d& p = vertices[unsigned(index)].getPosition();
    IfcCartesianPointPtr point = createIfc4x3Instance<IfcCartesianPoint>(model);
    point->setCoordinates(OdDoubleArray{p.x * factor, p.y * factor, p.z * factor});
    points.append(point->id());
  }
  IfcPolyLoopPtr loop = createIfc4x3Instance<IfcPolyLoop>(model);
  loop->setPolygon(points);
  return loop->id();
}

// The template argument chooses the bound's class, so one helper makes both the outer bound and
// the hole bounds of a brep face. Orientation true keeps the corner order of the loop.
template <class Bound> OdDAIObjectId bound(OdDAI::Model* model, const OdDAIObjectId& loop)
{
  OdSmartPtr<Bound> made = createIfc4x3Instance<Bound>(model);
  made->setBound(loop);
  made->setOrientation(true);
  return made->id();
}

void reportSkipped(int skipped)
{
  if (skipped)
    qDebug() << "IFC 4.3 geometry:" << skipped << "loops of fewer than three corners left out";
}
} // namespace

OdSmartPtr<IfcFaceBasedSurfaceModel> getFaceBasedSurfaceModel(OdDAI::Model* model,
                                                              const std::vector<OdSmartPtr<kvnDbPolyMesh>>& meshes)
{
  if (!model || meshes.empty())
    return OdSmartPtr<IfcFaceBasedSurfaceModel>();
  const double factor = kvn::ifc::LengthFactorScope::current();
  IfcFaceBasedSurfaceModelPtr surfaceModel = createIfc4x3Instance<IfcFaceBasedSurfaceModel>(model);
  IfcConnectedFaceSetPtr faceSet = createIfc4x3Instance<IfcConnectedFaceSet>(model);
  std::size_t total = 0;
  for (const OdSmartPtr<kvnDbPolyMesh>& mesh : meshes)
    total += mesh.isNull() ? 0 : mesh->getFaces().size();
  OdDAIObjectIds faces;
  faces.reserve(unsigned(total));
  int skipped = 0;
  for (const OdSmartPtr<kvnDbPolyMesh>& mesh : meshes)
  {
    if (mesh.isNull())
      continue;
    const OdArray<polymesh::Vertex>& vertices = mesh->getVertices();
    for (const polymesh::Face& topologyFace : mesh->getFaces())
    {
      // Tested before the face is created, so that a short loop leaves no empty IfcFace in the
      // model and polyLoop does not return its null id here.
      if (topologyFace.getOuterLoop().size() < 3)
      {
        ++skipped;
        continue;
      }
      IfcFacePtr face = createIfc4x3Instance<IfcFace>(model);
      IfcFaceBoundPtr outer = createIfc4x3Instance<IfcFaceBound>(model);
      outer->setBound(polyLoop(model, vertices, topologyFace.getOuterLoop(), factor));
      outer->setOrientation(true);
      face->setBounds(OdDAIObjectIds{outer->id()});
      faces.append(face->id());
    }
    // The list is not cleared between meshes: after meshes of 6 and 4 faces it holds 10, so the
    // last call passes the faces of all meshes.
    faceSet->setCfsFaces(faces);
  }
  surfaceModel->setFbsmFaces(OdDAIObjectIds{faceSet->id()});
  reportSkipped(skipped);
  return surfaceModel;
}

OdSmartPtr<IfcFacetedBrep> getFacedBrep(OdDAI::Model* model, const kvnDbPolyMesh* mesh)
{
  if (!model || !mesh || mesh->getVertices().size() < 3 || mesh->getFaces().isEmpty())
    return OdSmartPtr<IfcFacetedBrep>();
  const double factor = kvn::ifc::LengthFactorScope::current();
  IfcFacetedBrepPtr brep = IfcFacetedBrep::createObject(model);
  if (brep.isNull())
    throw OdError(eNullEntityPointer);
  IfcClosedShellPtr shell = createIfc4x3Instance<IfcClosedShell>(model);
  const OdArray<polymesh::Vertex>& vertices = mesh->getVertices();
  OdDAIObjectIds faces;
  faces.reserve(mesh->getFaces().size());
  int skipped = 0;
  for (const polymesh::Face& topologyFace : mesh->getFaces())
  {
    if (topologyFace.getOuterLoop().size() < 3)
    {
      // The face goes as a whole: its holes are not looked at and do not add to the count.
      ++skipped;
      continue;
    }
    IfcFacePtr face = createIfc4x3Instance<IfcFace>(model);
    OdDAIObjectIds bounds{
      bound<IfcFaceOuterBound>(model, polyLoop(model, vertices, topologyFace.getOuterLoop(), factor))};
    for (const auto& hole : topologyFace.getInnerLoops())
    {
      if (hole.size() < 3)
      {
        ++skipped;
        continue;
      }
      bounds.append(bound<IfcFaceBound>(model, polyLoop(model, vertices, hole, factor)));
    }
    face->setBounds(bounds);
    faces.append(face->id());
  }
  shell->setCfsFaces(faces);
  brep->setOuter(shell->id());
  reportSkipped(skipped);
  return brep;
}
} // namespace v4x3
} // namespace bim
} // namespace kvn
