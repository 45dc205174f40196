/*
 * Turns flat face lists (a count, then that many vertex indices, a negative count marking a hole)
 * into IFC shape instances. The face-based entry points share faceBasedShape, which runs checkHead
 * and Shape::begin, lets a lambda feed the sources through FaceWriter::faces, and links everything
 * up in Shape::finish. The hole-support writer builds indexed face sets itself and takes only
 * instance creation from FaceWriter. Two globals tie the calls together: the length factor set by
 * LengthFactorScope and applied by scaled, and the report cleared by checkHead. The output id is
 * filled in finish, so a failed call leaves it null.
 */
#include "kvnIfcGeometryWriters.h"

#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfcCapture.h"
#include "kvnIfcRepresentationMesh.h"
#include "kvnIfcUnits.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdError.h"

#include <QDebug>

#include <cstdlib>

namespace kvn
{
namespace ifc
{
namespace
{
// Process-wide and unlocked, like the report below: a scope and the writer calls it covers belong
// on one thread at a time.
double g_lengthFactor = 1.0;
// Counted up while a call runs, so after a failed call it tells what had been left out up to that
// point.
ShapeWriteReport g_report;

bool isLive(const OdDAIObjectId& id) { return id.isValid() && !id.isErased(); }

// The writers' shared state: the model, the call's faces and the face being written.
class FaceWriter
{
public:
  // The model is not owned and must outlive the writer. One writer serves one call, since m_faces
  // gathers the faces of all its sources.
  explicit FaceWriter(OdDAI::Model* model) : m_model(model) {}

  // Creates and appends an instance; the null id when either fails.
  OdDAIObjectId make(const char* type, OdDAI::ApplicationInstancePtr& out)
  {
    // The instance is appended before it has any attribute; callers fill it through out
    // afterwards.
    out = m_model->createEntityInstance(type);
    if (out.isNull())
      return OdDAIObjectId();
    const OdDAIObjectId id = m_model->appendEntityInstance(out.get());
    return isLive(id) ? id : OdDAIObjectId();
  }

  // One point per corner, then the loop; eNullObjectId when an append fails.
  template <class Points, class Index>
  OdResult loop(const Points& points, std::size_t pointCount, const Index* corners, std::size_t n,
                const OdGeMatrix3d& matrix, OdDAIObjectId& loopId)
  {
    OdDAIObjectIds polygon;
    polygon.reserve(unsigned(n));
    OdDAI::ApplicationInstancePtr instance;
    for (std::size_t k = 0; k < n; ++k)
    {
      // The range check comes before the point is made, so a bad index throws without appending a
      // point for that corner.
      const long long index = corners[k];
      if (index < 0 || std::size_t(index) >= pointCount)
        throw OdError_InvalidIndex();
      // Points are not shared between loops: a cube of six quads gives 24 points, though its
      // vertex list may hold only 8.
      const OdGePoint3d p = matrix * points[std::size_t(index)];
      const OdDAIObjectId point = make("ifccartesianpoint", instance);
      if (point.isNull())
        return eNullObjectId;
      instance->putAttr("coordinates", OdRxValue(OdDoubleArray{p.x, p.y, p.z}));
      polygon.append(point);
    }
    loopId = make("ifcpolyloop", instance);
    if (loopId.isNull())
      return eNullObjectId;
    instance->putAttr("polygon", OdRxValue(polygon));
    return eOk;
  }

  // Orientation true keeps the loop's corner order as given. The id only waits in m_bounds here;
  // closeFace puts it on the face.
  OdResult bound(const char* type, const OdDAIObjectId& loopId)
  {
    OdDAI::ApplicationInstancePtr instance;
    const OdDAIObjectId id = make(type, instance);
    if (id.isNull())
      return eNullObjectId;
    instance->putAttr("bound", OdRxValue(loopId));
    instance->putAttr("orientation", OdRxValue(true));
    m_bounds.append(id);
    return eOk;
  }

  // The faces of one face list in shell form by the matrix: an outer loop
  // starts a face, a hole loop becomes an inner bound of the face before it.
  template <class Points, class Index>
  OdResult faces(const Points& points, std::size_t pointCount, const Index* list, std::size_t size,
                 const OdGeMatrix3d& matrix)
  {
    // With the list {4,0,1,2,3,-3,4,5,6} the first pass takes four corners and moves f to 5, the
    // second reads -3 and moves f to 9: one face with an outer and an inner bound.
    std::size_t f = 0;
    while (f < size)
    {
      const long long count = list[f];
      // count is already a long long, so negating the lowest 32-bit value does not overflow.
      const std::size_t n = std::size_t(count < 0 ? -count : count);
      // f < size holds here, so the subtraction cannot wrap below zero.
      if (n > size - f - 1)
        throw OdError_InvalidIndex();
      const Index* corners = list + f + 1;
      f += n + 1;
      // A short outer loop, a count of 0 included, closes the open face, so holes after it count
      // as orphans instead of landing in the previous face. A short hole leaves the face open for
      // the holes that follow.
      if (n < 3)
      {
        ++g_report.degenerateLoops;
        if (count >= 0)
          closeFace();
        continue;
      }
      OdDAIObjectId loopId;
      if (count < 0)
      {
        if (m_face.isNull())
        {
          ++g_report.orphanHoles;
          continue;
        }
        OdResult res = loop(points, pointCount, corners, n, matrix, loopId);
        if (res == eOk)
          res = bound("ifcfacebound", loopId);
        if (res != eOk)
          return res;
        continue;
      }
      closeFace();
      // The loop is made before the face, so a failed append among its points leaves no face
      // without bounds in m_faces.
      OdResult res = loop(points, pointCount, corners, n, matrix, loopId);
      if (res != eOk)
        return res;
      const OdDAIObjectId face = make("ifcface", m_face);
      if (face.isNull())
        return eNullObjectId;
      m_faces.append(face);
      if ((res = bound("ifcfaceouterbound", loopId)) != eOk)
        return res;
    }
    // Closing here keeps a hole at the start of the next list from joining this list's last face.
    closeFace();
    return eOk;
  }

  // The face's bounds, once all its loops are written.
  void closeFace()
  {
    // Does nothing without an open face, so it can be called at every face boundary. The bounds
    // are set as one whole list, and m_bounds must be empty again before the next face starts.
    if (m_face.isNull())
      return;
    m_face->putAttr("bounds", OdRxValue(m_bounds));
    m_face.release();
    m_bounds.clear();
  }

  const OdDAIObjectIds& allFaces() const { return m_faces; }
  OdDAI::Model* model() const { return m_model; }

private:
  OdDAI::Model* m_model;
  OdDAIObjectIds m_faces;
  // Null while no face is open, which is how faces recognises an orphan hole.
  OdDAI::ApplicationInstancePtr m_face;
  OdDAIObjectIds m_bounds;
};

// The coordinates' matrix: the length factor after the transform.
OdGeMatrix3d scaled(const OdGeMatrix3d& matrix)
{
  // The scaling stands on the left, so it acts last and covers the translation too: with factor
  // 0.001, a point at 1000 moved by 500 ends at 1.5.
  return g_lengthFactor == 1.0 ? matrix : OdGeMatrix3d::scaling(g_lengthFactor) * matrix;
}

// The shape and its representation; the surface model and its one face set
// for the face-based writers.
struct Shape
{
  OdDAI::ApplicationInstancePtr definition, representation, faceSet;
  OdDAIObjectId definitionId, representationId, surfaceModelId;
  // The face count at the last write of "cfsfaces"; everSet tells a written empty list from one
  // not written yet.
  std::size_t facesSet = 0;
  bool everSet = false;

  // With faceBased false, faceSet and surfaceModelId stay null, so sourceDone must not be called
  // on such a shape.
  OdResult begin(FaceWriter& w, const OdDAIObjectId& context, bool faceBased)
  {
    definitionId = w.make("ifcproductdefinitionshape", definition);
    if (definitionId.isNull())
      return eNullObjectId;
    representationId = w.make("ifcshaperepresentation", representation);
    if (representationId.isNull())
      return eNullObjectId;
    representation->putAttr("contextofitems", OdRxValue(context));
    representation->putAttr("representationidentifier", OdRxValue(OdString(OD_T("Body"))));
    representation->putAttr("representationtype", OdRxValue(OdString(OD_T("SurfaceModel"))));
    if (!faceBased)
      return eOk;
    OdDAI::ApplicationInstancePtr surfaceModel;
    surfaceModelId = w.make("ifcfacebasedsurfacemodel", surfaceModel);
    if (surfaceModelId.isNull())
      return eNullObjectId;
    const OdDAIObjectId faceSetId = w.make("ifcconnectedfaceset", faceSet);
    if (faceSetId.isNull())
      return eNullObjectId;
    surfaceModel->putAttr("fbsmfaces", OdRxValue(OdDAIObjectIds{faceSetId}));
    return eOk;
  }

  // After each source: the face set holds every face written so far.
  void sourceDone(const FaceWriter& w)
  {
    // A source that added no face needs no rewrite, but the first call writes the list even when
    // it is empty. Since the list is written after each source, the faces of earlier sources are
    // already in the set when a later one fails.
    if (everSet && facesSet == w.allFaces().size())
      return;
    faceSet->putAttr("cfsfaces", OdRxValue(w.allFaces()));
    facesSet = w.allFaces().size();
    everSet = true;
  }

  // Runs last and only after success: until here the definition has no representation and the
  // caller's id is null.
  OdResult finish(const OdDAIObjectIds& items, OdDAIObjectId& shape)
  {
    representation->putAttr("items", OdRxValue(items));
    definition->putAttr("representations", OdRxValue(OdDAIObjectIds{representationId}));
    shape = definitionId;
    return eOk;
  }
};

// The checks every writer makes first, in this order.
OdResult checkHead(OdDAI::Model* model, bool empty, OdDAIObjectId& shape, const OdDAIObjectId& context)
{
  // Cleared ahead of the checks, so a refused call leaves neither an old id nor old counts behind.
  // A null model is reported before an empty list, and that before a bad context.
  shape = OdDAIObjectId::kNull;
  g_report = ShapeWriteReport();
  if (!model)
    return eNullPtr;
  if (empty)
    return eInvalidInput;
  return isLive(context) ? eOk : eNullObjectId;
}

// The common head and tail of the face-based writers; body(w, shape) writes the sources.
template <class Body>
OdResult faceBasedShape(OdDAI::Model* model, bool empty, OdDAIObjectId& shape, const OdDAIObjectId& context,
                        Body body)
{
  // This form of test relies on eOk converting to false.
  if (const OdResult res = checkHead(model, empty, shape, context))
    return res;
  FaceWriter w(model);
  Shape s;
  OdResult res = s.begin(w, context, true);
  if (res == eOk)
    res = body(w, s);
  // Logged when the body fails as well, but not when faces throws.
  if (g_report.degenerateLoops || g_report.orphanHoles)
    qDebug().nospace() << "IFC body shape: " << g_report.degenerateLoops << " loops of fewer than three corners and "
                       << g_report.orphanHoles << " holes without a face left out";
  return res == eOk ? s.finish(OdDAIObjectIds{s.surfaceModelId}, shape) : res;
}

// Callers pass the matrix without the length factor, which is multiplied in here once.
template <class Mesh> OdResult visFaces(FaceWriter& w, const Mesh& mesh, const OdGeMatrix3d& matrix)
{
  const polymesh::VisualizationData& vis = mesh.getVisData();
  return w.faces(vis.vertexList, vis.vertexList.size(), vis.faceList.getPtr(), vis.faceList.size(), scaled(matrix));
}
} // namespace

double metresPerModelLengthUnit(OdDAI::Model* model)
{
  // The first project decides when the model holds several; a null model counts as having none.
  const OdDAIObjectIds projects = model ? model->getEntityExtent("ifcproject") : OdDAIObjectIds();
  return projects.isEmpty() ? 1.0 : project::lengthScaleOfProject(projects[0]);
}

// m_previous is taken in the initialiser, before the global changes. Nested scopes must therefore
// end in reverse order of their creation, or an outer factor would be restored too early.
LengthFactorScope::LengthFactorScope(OdDbDatabase* drawing, OdDAI::Model* model) : m_previous(g_lengthFactor)
{
  const double drawingUnitsPerMetre = drawing ? project::drawingUnitsPerMetre(drawing) : 1.0;
  // A drawing in millimetres has 1000 units per metre: into a model in metres the factor is 1 /
  // (1000 * 1) = 0.001, into one in millimetres it is 1 / (1000 * 0.001) = 1.
  g_lengthFactor = 1.0 / (drawingUnitsPerMetre * metresPerModelLengthUnit(model));
}

LengthFactorScope::LengthFactorScope(double factor) : m_previous(g_lengthFactor) { g_lengthFactor = factor; }

LengthFactorScope::~LengthFactorScope() { g_lengthFactor = m_previous; }

double LengthFactorScope::current() { return g_lengthFactor; }

// The reference is to the live counters, which the next writer call resets, so copy what has to be
// kept.
const ShapeWriteReport& lastShapeWriteReport() { return g_report; }

OdResult getIfcProductDefinitionShape(OdDAI::Model* model, Version,
                                      const std::vector<std::pair<OdSmartPtr<kvnDbFbxSceneWrapper>, Transforms>>& scenes,
                                      OdDAIObjectId& shape, const OdDAIObjectId& context)
{
  return faceBasedShape(model, scenes.empty(), shape, context, [&](FaceWriter& w, Shape& s) {
    for (const auto& element : scenes)
    {
      // A null scene ends the call with an error, while a null container inside a scene is just
      // skipped.
      if (element.first.isNull())
        return eNullPtr;
      const OdGeMatrix3d& world = element.first->getTransform();
      // QMap: in key order.
      for (const OdSharedPtr<kvnDbFbxSceneWrapper::MeshDataContainer>& container :
           element.first->getMeshDataContainers())
      {
        if (container.isNull())
          continue;
        const kvnDbFbxSceneWrapper::MeshDataContainer& mesh = *container;
        auto write = [&](const OdGeMatrix3d& m) {
          return w.faces(mesh.vertices, mesh.vertices.size(), mesh.faceList.data(), mesh.faceList.size(), scaled(m));
        };
        // Without transforms the loop further down runs zero times, so this is the container's
        // single copy.
        if (element.second.empty())
        {
          if (const OdResult res = write(world))
            return res;
        }
        for (const OdGeMatrix3d& m : element.second)
          if (const OdResult res = write(world * m))
            return res;
      }
      s.sourceDone(w);
    }
    return eOk;
  });
}

OdResult getIfcProductDefinitionShape(OdDAI::Model* model, Version,
                                      const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                      OdDAIObjectId& shape, const OdDAIObjectId& context)
{
  return faceBasedShape(model, meshes.empty(), shape, context, [&](FaceWriter& w, Shape& s) {
    for (const auto& element : meshes)
    {
      if (element.first.isNull())
        return eNullPtr;
      if (element.second.empty())
      {
        // The identity leaves only the length factor to be applied.
        if (const OdResult res = visFaces(w, *element.first, OdGeMatrix3d::kIdentity))
          return res;
      }
      for (const OdGeMatrix3d& m : element.second)
        if (const OdResult res = visFaces(w, *element.first, m))
          return res;
      s.sourceDone(w);
    }
    return eOk;
  });
}

OdResult getIfcProductDefinitionShape(OdDAI::Model* model, Version,
                                      const std::vector<std::pair<OdGeMatrix3d, std::vector<OdSmartPtr<kvnDbPolyMesh>>>>& meshes,
                                      OdDAIObjectId& shape, const OdDAIObjectId& context)
{
  return faceBasedShape(model, meshes.empty(), shape, context, [&](FaceWriter& w, Shape& s) {
    for (const auto& element : meshes)
      for (const OdSmartPtr<kvnDbPolyMesh>& mesh : element.second)
      {
        if (mesh.isNull())
          return eNullPtr;
        if (const OdResult res = visFaces(w, *mesh, element.first * mesh->getTransformation()))
          return res;
        // Runs per mesh and not per pair; a pair with no meshes adds nothing and is not an error.
        s.sourceDone(w);
      }
    return eOk;
  });
}

OdResult getIfcProductDefinitionShape(OdDAI::Model* model, Version, const std::vector<OdSmartPtr<kvnDbPolyMesh>>& meshes,
                                      OdDAIObjectId& shape, const OdDAIObjectId& context)
{
  return faceBasedShape(model, meshes.empty(), shape, context, [&](FaceWriter& w, Shape& s) {
    for (const OdSmartPtr<kvnDbPolyMesh>& mesh : meshes)
    {
      if (mesh.isNull())
        return eNullPtr;
      if (const OdResult res = visFaces(w, *mesh, mesh->getTransformation()))
        return res;
      s.sourceDone(w);
    }
    return eOk;
  });
}

namespace {
// The triangles each drawable draws in the drawing (null: the first one's), once per transform.
template <class T>
OdResult shapeByTriangulation(OdDAI::Model* model, const std::vector<std::pair<OdSmartPtr<T>, Transforms>>& drawables,
                              OdDAIObjectId& shape, const OdDAIObjectId& context, OdDbDatabase* drawing)
{
  // Checked here ahead of the same check in faceBasedShape, because front() below needs a
  // non-empty list.
  if (const OdResult res = checkHead(model, drawables.empty(), shape, context))
    return res;
  if (!drawing)
    drawing = drawables.front().first.isNull() ? nullptr : drawables.front().first->database();
  if (!drawing)
    return eNullPtr;
  VectorializerInitHelper capture(drawing);
  // The list is known to hold something by now, hence false. The model and context are checked a
  // second time and the counts start afresh.
  return faceBasedShape(model, false, shape, context, [&](FaceWriter& w, Shape& s) {
    for (const auto& element : drawables)
    {
      if (element.first.isNull())
        return eNullPtr;
      if (element.second.empty())
      {
        // Without transforms the drawable is not even drawn, whereas the mesh overload above
        // writes one copy. The face set still gets its list, empty or not.
        s.sourceDone(w);
        continue;
      }
      capture.draw(element.first.get());
      // One draw serves all transforms of a drawable, and both pointers are fetched anew after
      // each draw. When either is null the drawable adds no faces.
      const auto* points = capture.getVertices();
      const auto* indices = capture.getIndices();
      if (points && indices)
        for (const OdGeMatrix3d& m : element.second)
          if (const OdResult res = w.faces(*points, points->size(), indices->getPtr(), indices->size(), scaled(m)))
            return res;
      s.sourceDone(w);
    }
    return eOk;
  });
}
} // namespace

OdResult getIfcProductDefinitionShapeByTriangulation(OdDAI::Model* model, Version,
                                                     const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                                     OdDAIObjectId& shape, const OdDAIObjectId& context)
{
  // The null drawing makes the first mesh's database the one that all the meshes are drawn in.
  return shapeByTriangulation(model, meshes, shape, context, nullptr);
}

OdResult getIfcProductDefinitionShapeOfEntities(OdDAI::Model* model, Version,
                                                     const std::vector<std::pair<OdSmartPtr<OdDbEntity>, Transforms>>& drawables,
                                                     OdDAIObjectId& shape, const OdDAIObjectId& context,
                                                     OdDbDatabase* drawing)
{
  return shapeByTriangulation(model, drawables, shape, context, drawing);
}

OdResult getIfcProductDefinitionShapeWithHoleSupport(OdDAI::Model* model, Version,
                                                     const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                                     OdDAIObjectId& shape, const OdDAIObjectId& context)
{
  if (const OdResult res = checkHead(model, meshes.empty(), shape, context))
    return res;
  FaceWriter w(model);
  Shape s;
  // No surface model is made: the representation's items are the face sets gathered below, one per
  // mesh and transform.
  if (const OdResult res = s.begin(w, context, false))
    return res;
  OdDAIObjectIds items;
  for (const auto& element : meshes)
  {
    // Tested as the loop reaches each mesh, so sets of earlier meshes have already been appended
    // when this returns.
    if (element.second.empty())
      return eInvalidInput;
    if (element.first.isNull())
      return eNullPtr;
    const OdGeMatrix3d& own = element.first->getTransformation();
    const polymesh::VisualizationData& vis = element.first->getVisData();
    const std::size_t pointCount = vis.vertexList.size();
    const OdInt32* list = vis.faceList.getPtr();
    const std::size_t size = vis.faceList.size();
    for (const OdGeMatrix3d& m : element.second)
    {
      OdDAI::ApplicationInstancePtr set, pointList;
      const OdDAIObjectId setId = w.make("ifcpolygonalfaceset", set);
      if (setId.isNull())
        return eNullObjectId;
      items.append(setId);
      const OdDAIObjectId pointListId = w.make("ifccartesianpointlist3d", pointList);
      if (pointListId.isNull())
        return eNullObjectId;
      set->putAttr("coordinates", OdRxValue(pointListId));
      const OdGeMatrix3d matrix = scaled(own * m);
      std::vector<OdRxValue> coordinates;
      coordinates.reserve(pointCount);
      // Every vertex is written, used or not, in list order, so a corner index needs only + 1
      // below to address the point list.
      for (const OdGePoint3d& point : vis.vertexList)
      {
        const OdGePoint3d p = matrix * point;
        coordinates.emplace_back(OdDoubleArray{p.x, p.y, p.z});
      }
      pointList->putAttr("coordlist", OdRxValue(coordinates));

      OdDAIObjectIds faces;
      OdIntArray outer;
      std::vector<OdRxValue> holes;
      // Writes the pending outer loop with its holes as one face. For {4,0,1,2,3,-3,4,5,6,3,7,8,9}
      // the quad waits in outer and the hole joins it; the count 3 then flushes a face with voids,
      // and the call after the loop writes the triangle as a plain face.
      auto flush = [&]() {
        if (outer.isEmpty())
          return eOk;
        OdDAI::ApplicationInstancePtr face;
        const OdDAIObjectId faceId =
          w.make(holes.empty() ? "ifcindexedpolygonalface" : "ifcindexedpolygonalfacewithvoids", face);
        if (faceId.isNull())
          return eNullObjectId;
        face->putAttr("coordindex", OdRxValue(outer));
        if (!holes.empty())
          face->putAttr("innercoordindices", OdRxValue(holes));
        faces.append(faceId);
        outer.clear();
        holes.clear();
        return eOk;
      };
      for (std::size_t f = 0; f < size;)
      {
        const OdInt32 count = list[f];
        const std::size_t n = std::size_t(std::abs(count));
        // A short loop ends the call here instead of being counted, so degenerateLoops stays 0 in
        // this writer.
        if (n < 3)
          return eInvalidInput;
        if (n > size - f - 1)
          throw OdError_InvalidIndex();
        OdIntArray loop;
        loop.reserve(unsigned(n));
        for (std::size_t k = f + 1; k <= f + n; ++k)
        {
          if (list[k] < 0 || std::size_t(list[k]) >= pointCount)
            throw OdError_InvalidIndex();
          // IFC indices start at 1: corners 0, 1, 2 become 1, 2, 3.
          loop.append(list[k] + 1);
        }
        f += n + 1;
        if (count > 0)
        {
          // A new outer loop completes the face before it; at the first one outer is still empty
          // and nothing is written.
          if (const OdResult res = flush())
            return res;
          outer = loop;
        }
        else if (outer.isEmpty())
          ++g_report.orphanHoles;
        else
          holes.emplace_back(loop);
      }
      // The last face has no outer loop after it that would flush it.
      if (const OdResult res = flush())
        return res;
      set->putAttr("faces", OdRxValue(faces));
    }
  }
  // Orphan holes are not logged on this path; lastShapeWriteReport gives their number.
  return s.finish(items, shape);
}
} // namespace ifc
} // namespace kvn
