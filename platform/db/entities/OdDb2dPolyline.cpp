/*
 * Keeps the vertices of 2D and 3D polylines as plain records inside the polyline and hands them
 * out as vertex entities that are copies in no database. Both polyline classes pass their vertex
 * calls to VertexList, and VertexRecord supplies what differs between the two kinds. Spline
 * fitting marks the existing vertices as control vertices and appends sampled fit vertices behind
 * them; straighten tells the two apart by type and drops the fit ones. Curve queries are answered
 * from a curve built for the call, so nothing has to be refreshed after an edit. DWG filing puts
 * the base class data first, then a version, the polyline's own fields and the vertex list, and
 * reading depends on that same order.
 */
#include "OdDb2dPolyline.h"

#include "OdDbAccessors.h"
#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdError.h"
#include "OdGeNurbCurve3d.h"

#include <cmath>
#include <memory>

using namespace OdDbEntityFiling;

// The three vertex classes share the DXF name VERTEX and the two polylines share POLYLINE, so the
// name alone does not tell 2D from 3D. The subclass markers written by the dxfOutFields methods
// do.
ODDB_DEFINE_STANDARD_CLASS(OdDbVertex, OdDbEntity, "VERTEX");
ODDB_DEFINE_STANDARD_CLASS(OdDb2dVertex, OdDbVertex, "VERTEX");
ODDB_DEFINE_STANDARD_CLASS(OdDb3dPolylineVertex, OdDbVertex, "VERTEX");
ODDB_DEFINE_STANDARD_CLASS(OdDb2dPolyline, OdDbCurve, "POLYLINE");
ODDB_DEFINE_STANDARD_CLASS(OdDb3dPolyline, OdDbCurve, "POLYLINE");

namespace
{
// Version of a single vertex entity's record, and of a polyline none of whose vertices has a layer
// of its own.
const OdInt16 kHeavyPolylineVersion = 1;
// A polyline whose vertices have layers of their own: the list is followed by
// those layers (older files, and polylines without such vertices, are 1).
const OdInt16 kVertexLayersVersion = 2;
// Straight pieces per span of the spline when the caller of setPolyType or splineFit gives no
// number.
const OdInt16 kDefaultSplineSegments = 8;

// Walks copies of vertices (entities in no database).
class OdDbVertexCopyIterator : public OdDbObjectIterator
{
public:
  // The array holds vertex entities made for this iterator, so changing one does not change the
  // polyline. The changed vertex has to go back through setVertexAt.
  static OdDbObjectIteratorPtr create(const OdArray<OdDbEntityPtr>& vertices)
  {
    OdSmartPtr<OdDbVertexCopyIterator> p = OdRxObjectImpl<OdDbVertexCopyIterator>::createObject();
    p->m_vertices = vertices;
    return OdDbObjectIteratorPtr(p.get());
  }
  void start(bool atBeginning = true, bool = true) override
  {
    // The size is made an int before 1 is taken off: an empty list then starts at -1, which done
    // reports as the end, where an unsigned size would wrap round.
    m_index = atBeginning ? 0 : int(m_vertices.size()) - 1;
  }
  // Both ends count as done, because stepping backward from the first vertex leaves the index at
  // -1.
  bool done() const override { return m_index < 0 || m_index >= int(m_vertices.size()); }
  // The copies are in no database and have no id to give, which is also why seeking by id below
  // finds nothing.
  OdDbObjectId objectId() const override { return OdDbObjectId::kNull; }
  OdDbEntityPtr entity(OdDb::OpenMode = OdDb::kForRead, bool = false) override
  {
    return done() ? OdDbEntityPtr() : m_vertices[m_index];
  }
  void step(bool forward = true, bool = true) override { m_index += forward ? 1 : -1; }
  bool seek(OdDbObjectId) override { return false; }
  // Compares addresses, so it finds only entities this iterator handed out, not a vertex with
  // equal data. When nothing matches, the current position stays where it was.
  bool seek(const OdDbEntity* pEntity) override
  {
    for (unsigned int i = 0; i < m_vertices.size(); ++i)
      if (m_vertices[i].get() == pEntity)
      {
        m_index = int(i);
        return true;
      }
    return false;
  }

private:
  OdArray<OdDbEntityPtr> m_vertices;
  int m_index = 0;
};

// Points of a clamped uniform B-spline of degree (at most) `degree` through
// the control points, segments per span; closed adds the first point again.
OdGeNurbCurve3d* bSplineOf(const OdGePoint3dArray& ctrlIn, int degree, bool closed)
{
  OdGePoint3dArray ctrl = ctrlIn;
  // A third point is needed before the control polygon is closed; two points stay an open curve.
  if (closed && ctrl.size() > 2)
    ctrl.append(ctrl.first());
  const int n = int(ctrl.size());
  if (n < 2)
    return nullptr;
  // Too few points for the wanted degree lower it: three points asked for a cubic give degree 2,
  // two points give a straight line of degree 1.
  const int p = std::min(degree, n - 1);
  // The first and last knots are repeated p + 1 times, so the curve starts on the first control
  // point and ends on the last, with whole-number knots between. Five points at degree 3 give 0 0
  // 0 0 1 2 2 2 2: nine knots, which is n + p + 1 as a B-spline needs, and two spans.
  OdGeDoubleArray knots;
  for (int i = 0; i <= p; ++i)
    knots.append(0.0);
  for (int i = 1; i < n - p; ++i)
    knots.append(double(i));
  for (int i = 0; i <= p; ++i)
    knots.append(double(n - p));
  // The caller owns the new curve.
  return new OdGeNurbCurve3d(p, OdGeKnotVector(knots), ctrl, false);
}

// Points at equal steps of the parameter, not of length, with both ends included: 2 spans of 8
// segments make 16 steps and 17 points. At least one step is taken, so the division by count is
// never by zero.
OdGePoint3dArray samples(const OdGeNurbCurve3d& curve, int spans, int segments)
{
  OdGePoint3dArray pts;
  const double s = curve.startParam(), e = curve.endParam();
  const int count = std::max(1, spans * segments);
  for (int i = 0; i <= count; ++i)
    pts.append(curve.evalPoint(s + (e - s) * i / count));
  return pts;
}
} // namespace

// ---- vertices ----------------------------------------------------------------

OdDbVertex::OdDbVertex() = default;
OdDb2dVertex::OdDb2dVertex() = default;

OdDb::Vertex2dType OdDb2dVertex::vertexType() const { assertReadEnabled(); return OdDb::Vertex2dType(m_data.type); }
void OdDb2dVertex::setVertexType(OdDb::Vertex2dType type) { assertWriteEnabled(); m_data.type = OdInt16(type); }
// The point lies in the coordinate system of the polyline's plane. OdDb2dPolyline::vertexPosition
// turns it into a world point and uses the polyline's elevation in place of this z.
OdGePoint3d OdDb2dVertex::position() const { assertReadEnabled(); return m_data.position; }
void OdDb2dVertex::setPosition(const OdGePoint3d& position) { assertWriteEnabled(); m_data.position = position; }
// The bulge and the two widths describe the segment that starts at this vertex. The bulge is the
// tangent of a quarter of the arc's angle: 0 is a straight segment, 1 a half circle, and the sign
// gives the direction of turning.
double OdDb2dVertex::bulge() const { assertReadEnabled(); return m_data.bulge; }
void OdDb2dVertex::setBulge(double bulge) { assertWriteEnabled(); m_data.bulge = bulge; }
double OdDb2dVertex::startWidth() const { assertReadEnabled(); return m_data.startWidth; }
void OdDb2dVertex::setStartWidth(double width) { assertWriteEnabled(); m_data.startWidth = width; }
double OdDb2dVertex::endWidth() const { assertReadEnabled(); return m_data.endWidth; }
void OdDb2dVertex::setEndWidth(double width) { assertWriteEnabled(); m_data.endWidth = width; }
double OdDb2dVertex::tangent() const { assertReadEnabled(); return m_data.tangent; }
// Setting a tangent also switches it on. ignoreTangent only clears the flag and keeps the angle,
// so a later useTangent brings the same angle back.
void OdDb2dVertex::setTangent(double tangent) { assertWriteEnabled(); m_data.tangent = tangent; m_data.tangentUsed = true; }
bool OdDb2dVertex::isTangentUsed() const { assertReadEnabled(); return m_data.tangentUsed; }
void OdDb2dVertex::useTangent() { assertWriteEnabled(); m_data.tangentUsed = true; }
void OdDb2dVertex::ignoreTangent() { assertWriteEnabled(); m_data.tangentUsed = false; }
OdInt32 OdDb2dVertex::vertexIdentifier() const { assertReadEnabled(); return m_data.identifier; }
void OdDb2dVertex::setVertexIdentifier(OdInt32 identifier) { assertWriteEnabled(); m_data.identifier = identifier; }

namespace
{
// How each kind of vertex record is filed (in the vertex entity and in the
// polyline's vertex list alike: file lists its fields for both directions)
// and which records spline fitting added.
template <class TVertex>
struct VertexRecord;

// Both spline fit and curve fit vertices count as added by fitting, so straightening removes
// either kind and neither gets a grip point.
template <>
struct VertexRecord<OdDb2dVertex>
{
  typedef OdDb2dVertex::Data Data;
  static const OdInt16 kSimple = OdDb::k2dVertex;
  static bool isFit(const Data& d) { return d.type == OdDb::k2dSplineFitVertex || d.type == OdDb::k2dCurveFitVertex; }
  template <class D, class Io>
  static void file(D& d, const Io& io)
  {
    auto checkedType = [](OdInt16 type) {
      return OdInt16(odDbCheckedEnum(type, OdDb::k2dVertex, OdDb::k2dCurveFitVertex, L"the vertex type"));
    };
    // The order of this list is the file layout, for the vertex entity and for the polyline's list
    // alike; moving or inserting a field would make existing files read wrongly. The record's
    // layer is left out on purpose, since VertexList files the layers after all the records.
    io(d.position, d.bulge, d.startWidth, d.endWidth, d.tangent, d.tangentUsed, odDbDwgChecked(d.type, checkedType),
       d.identifier);
  }
};

// A 3D vertex has no bulge, widths or tangent, so position and type are its whole record.
template <>
struct VertexRecord<OdDb3dPolylineVertex>
{
  typedef OdDb3dPolylineVertex::Data Data;
  static const OdInt16 kSimple = OdDb::k3dSimpleVertex;
  static bool isFit(const Data& d) { return d.type == OdDb::k3dFitVertex; }
  template <class D, class Io>
  static void file(D& d, const Io& io)
  {
    auto checkedType = [](OdInt16 type) {
      return OdInt16(odDbCheckedEnum(type, OdDb::k3dSimpleVertex, OdDb::k3dFitVertex, L"the vertex type"));
    };
    io(d.position, odDbDwgChecked(d.type, checkedType));
  }
};

// The file record of a vertex entity: the version, then its data.
template <class TVertex> void writeVertexRecord(OdDbDwgFiler* pFiler, const typename VertexRecord<TVertex>::Data& d)
{
  pFiler->wrInt16(kHeavyPolylineVersion);
  VertexRecord<TVertex>::file(d, OdDbDwgFieldsOut{pFiler});
}
// Reads what writeVertexRecord wrote. The version is checked before any field, and a record whose
// version is not accepted leaves d as it was.
template <class TVertex>
OdResult readVertexRecord(OdDbDwgFiler* pFiler, typename VertexRecord<TVertex>::Data& d, const OdChar* className)
{
  if (!rdVersion(pFiler, kHeavyPolylineVersion, className))
    return status(pFiler);
  VertexRecord<TVertex>::file(d, OdDbDwgFieldsIn{pFiler});
  return status(pFiler);
}

// The vertex list of a heavy polyline: records copied in from and out to
// vertex entities in no database. owner is the polyline holding the list.
template <class TVertex>
struct VertexList
{
  typedef VertexRecord<TVertex> Record;
  typedef typename Record::Data Data;
  typedef OdArray<Data> Records;

  // Indexes are unsigned, so a negative number passed by a caller arrives as a very large one and
  // is caught here too.
  static void checkIndex(const Records& records, unsigned int index)
  {
    if (index >= records.size())
      throw OdError_InvalidIndex();
  }

  // The record of pVertex in owner's list: its data and its layer when that
  // is another of owner's drawing.
  static Data recordOf(const OdDbEntity* owner, const TVertex* pVertex)
  {
    // The layer is stored only when it differs from the polyline's and belongs to the same
    // drawing. A null layer therefore means "as the polyline", and such a vertex follows along
    // when the polyline is moved to another layer. An id from another drawing would mean nothing
    // in this one, so it is dropped as well.
    Data d = pVertex->data();
    const OdDbObjectId layer = pVertex->layerId();
    const bool own = !layer.isNull() && layer != owner->layerId() && owner->database() &&
                     layer.database() == owner->database();
    d.layer = own ? layer : OdDbObjectId();
    return d;
  }

  // Copies the vertex's data into the list and does not keep the entity, so later changes to
  // pVertex do not reach the polyline. The returned id is null because the record never becomes a
  // database object.
  static OdDbObjectId append(OdDbEntity* owner, Records& records, const TVertex* pVertex)
  {
    if (!pVertex)
      throw OdError(eNullEntityPointer);
    owner->assertWriteEnabled();
    records.append(recordOf(owner, pVertex));
    return OdDbObjectId::kNull;
  }

  static unsigned int count(const OdDbObject* owner, const Records& records)
  {
    owner->assertReadEnabled();
    return records.size();
  }

  // Builds a new entity from the record at each call; two calls with the same index give two
  // independent copies.
  static OdSmartPtr<TVertex> at(const OdDbEntity* owner, const Records& records, unsigned int index)
  {
    owner->assertReadEnabled();
    checkIndex(records, index);
    OdSmartPtr<TVertex> pVertex = TVertex::createObject();
    // The owner's properties go in first, because they bring the owner's layer with them. The
    // vertex's own layer then replaces it, unless that layer has been erased, in which case the
    // vertex stays on the polyline's layer.
    pVertex->setPropertiesFrom(owner);
    if (!records[index].layer.isNull() && !records[index].layer.isErased())
      pVertex->setLayer(records[index].layer, false, true);
    pVertex->setData(records[index]);
    return pVertex;
  }

  // Replaces the whole record, its layer included. The index and the pointer are checked before
  // the polyline is opened to change, so a bad call leaves it untouched.
  static void set(OdDbEntity* owner, Records& records, unsigned int index, const TVertex* pVertex)
  {
    checkIndex(records, index);
    if (!pVertex)
      throw OdError(eNullEntityPointer);
    owner->assertWriteEnabled();
    records[index] = recordOf(owner, pVertex);
  }

  // Puts all vertices back on the polyline's layer. Write access is asked for only once a vertex
  // with its own layer is found, so a list without one is not marked as changed. The inner loop
  // clears the whole list, which is why the search ends there.
  static void clearLayers(OdDbEntity* owner, Records& records)
  {
    for (const Data& d : records)
      if (!d.layer.isNull())
      {
        owner->assertWriteEnabled();
        for (Data& e : records)
          e.layer = OdDbObjectId();
        return;
      }
  }

  // Chosen from the data each time it is written: a single vertex with a layer of its own raises
  // the file to version 2, and without one the polyline is still written as version 1.
  static OdInt16 version(const Records& records)
  {
    for (const Data& d : records)
      if (!d.layer.isNull())
        return kVertexLayersVersion;
    return kHeavyPolylineVersion;
  }

  static void remove(OdDbObject* owner, Records& records, unsigned int index)
  {
    checkIndex(records, index);
    owner->assertWriteEnabled();
    records.removeAt(index);
  }

  // Copies all the vertices up front, so adding or removing vertices during the walk does not
  // disturb it, and the walk does not show those changes either.
  static OdDbObjectIteratorPtr iterator(const OdDbEntity* owner, const Records& records)
  {
    owner->assertReadEnabled();
    OdArray<OdDbEntityPtr> copies;
    for (unsigned int i = 0; i < records.size(); ++i)
      copies.append(OdDbEntityPtr(at(owner, records, i).get()));
    return OdDbVertexCopyIterator::create(copies);
  }

  static bool hasFitVertices(const Records& records)
  {
    for (const Data& d : records)
      if (Record::isFit(d))
        return true;
    return false;
  }

  // Drops the fit vertices; the rest become simple vertices.
  static void straighten(Records& records)
  {
    // Collected in a new list, so that nothing is removed from the list being walked. Control
    // vertices survive as simple ones, which makes this the way back from a spline fit; what the
    // fit changed in them, such as a cleared bulge, is not restored.
    Records result;
    for (Data d : records)
    {
      if (Record::isFit(d))
        continue;
      d.type = Record::kSimple;
      result.append(d);
    }
    records = result;
  }

  // The list as the polyline's version (version(records)) has it.
  static void dwgOut(OdDbDwgFiler* pFiler, const Records& records)
  {
    // The count comes first, then all the records, then one layer id per record, null for a vertex
    // on the polyline's layer. The caller must already have written version(records), since the
    // reader learns only from it whether the layers follow.
    pFiler->wrInt32(OdInt32(records.size()));
    for (const Data& d : records)
      Record::file(d, OdDbDwgFieldsOut{pFiler});
    if (version(records) >= kVertexLayersVersion)
      for (const Data& d : records)
        pFiler->wrHardPointerId(d.layer);
  }

  // The list is left as it was when the count cannot be read.
  static OdResult dwgIn(OdDbDwgFiler* pFiler, Records& records, OdInt16 version)
  {
    OdInt32 count = 0;
    if (!rdCount(pFiler, count))
      return status(pFiler);
    records.clear();
    // The filer's status is checked before each record, so a large count in a file that breaks off
    // ends the loop at the first failed read and does not run to the full count.
    for (OdInt32 i = 0; i < count && status(pFiler) == eOk; ++i)
    {
      Data d;
      Record::file(d, OdDbDwgFieldsIn{pFiler});
      records.append(d);
    }
    // Version 1 files have nothing here, and reading ids regardless would eat into the data that
    // follows. Their records keep the layer a new Data starts with.
    if (version >= kVertexLayersVersion)
      for (Data& d : records)
        if (status(pFiler) == eOk)
          d.layer = pFiler->rdHardPointerId();
    return status(pFiler);
  }
};

typedef VertexList<OdDb2dVertex> Vertex2dList;
typedef VertexList<OdDb3dPolylineVertex> Vertex3dList;

// The fit points spline fitting adds for the control points: segments per
// span of the B-spline; false when the points make no spline.
bool splineFitPoints(const OdGePoint3dArray& ctrl, int degree, bool closed, OdInt16 segments, OdGePoint3dArray& pts)
{
  std::unique_ptr<OdGeNurbCurve3d> pCurve(bSplineOf(ctrl, degree, closed));
  if (!pCurve)
    return false;
  // A clamped curve has as many spans as control points less its degree. The degree is taken from
  // the curve, since bSplineOf may have lowered it. Five points at degree 3 have 2 spans, or 17
  // points at 8 segments each; a segment number below 1 counts as 1.
  const int spans = std::max(1, pCurve->numControlPoints() - pCurve->degree());
  pts = samples(*pCurve, spans, std::max<OdInt16>(1, segments));
  // A closed spline comes back to its first point, and the polyline's closed flag already draws
  // that last piece, so the repeated point is dropped. Four closed vertices become five control
  // points, 17 samples and 16 fit vertices.
  if (closed && pts.size() > 1)
    pts.removeLast();
  return true;
}
} // namespace

void OdDb2dVertex::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbVertex::dwgOutFields(pFiler);
  writeVertexRecord<OdDb2dVertex>(pFiler, m_data);
}

OdResult OdDb2dVertex::dwgInFields(OdDbDwgFiler* pFiler)
{
  const OdResult res = OdDbVertex::dwgInFields(pFiler);
  return res != eOk ? res : readVertexRecord<OdDb2dVertex>(pFiler, m_data, OD_T("OdDb2dVertex"));
}

// Group 70 gathers the flags: 1 for a curve fit vertex, 2 for a tangent in use, 8 for a spline fit
// vertex and 16 for a control vertex. A control vertex with its tangent in use is written as 18,
// and dxfInFields takes the same bits apart.
void OdDb2dVertex::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbVertex::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbVertex"));
  pFiler->wrSubclassMarker(OD_T("AcDb2dVertex"));
  pFiler->wrPoint3d(10, m_data.position);
  pFiler->wrDouble(40, m_data.startWidth);
  pFiler->wrDouble(41, m_data.endWidth);
  pFiler->wrDouble(42, m_data.bulge);
  pFiler->wrInt16(70, OdInt16((m_data.tangentUsed ? 2 : 0) | (m_data.type == OdDb::k2dCurveFitVertex ? 1 : 0) |
                              (m_data.type == OdDb::k2dSplineFitVertex ? 8 : 0) |
                              (m_data.type == OdDb::k2dSplineCtlVertex ? 16 : 0)));
  pFiler->wrAngle(50, m_data.tangent);
  pFiler->wrInt32(91, m_data.identifier);
}

OdResult OdDb2dVertex::dxfInFields(OdDbDxfFiler* pFiler)
{
  // The two subclass sections are read in the order dxfOutFields writes them: AcDbVertex has to be
  // passed before AcDb2dVertex can be read.
  OdResult res = oddbStartDxfSection(OdDbVertex::dxfInFields(pFiler), pFiler, OD_T("AcDbVertex"));
  if (res != eOk)
    return res;
  // Values are read into a copy that starts from the present data, so groups absent from the file
  // keep their values and a failed read leaves the vertex unchanged.
  Data d = m_data;
  OdInt16 flags = -1;
  res = rdDxfSection(pFiler, OD_T("AcDb2dVertex"), [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(d.position); break;
    case 40: d.startWidth = pFiler->rdDouble(); break;
    case 41: d.endWidth = pFiler->rdDouble(); break;
    case 42: d.bulge = pFiler->rdDouble(); break;
    case 50: d.tangent = pFiler->rdAngle(); break;
    case 70: flags = pFiler->rdInt16(); break;
    case 91: d.identifier = pFiler->rdInt32(); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // A flags value of -1 means that no group 70 came, and type and tangent state then stay as they
  // are. When several type bits are set, 16 wins over 8 and 8 over 1.
  if (flags >= 0)
  {
    d.tangentUsed = (flags & 2) != 0;
    d.type = (flags & 16) ? OdDb::k2dSplineCtlVertex
             : (flags & 8) ? OdDb::k2dSplineFitVertex
             : (flags & 1) ? OdDb::k2dCurveFitVertex
                           : OdDb::k2dVertex;
  }
  m_data = d;
  return eOk;
}

OdDb3dPolylineVertex::OdDb3dPolylineVertex() = default;

OdDb::Vertex3dType OdDb3dPolylineVertex::vertexType() const
{
  assertReadEnabled();
  return OdDb::Vertex3dType(m_data.type);
}
void OdDb3dPolylineVertex::setVertexType(OdDb::Vertex3dType type) { assertWriteEnabled(); m_data.type = OdInt16(type); }
OdGePoint3d OdDb3dPolylineVertex::position() const { assertReadEnabled(); return m_data.position; }
void OdDb3dPolylineVertex::setPosition(const OdGePoint3d& p) { assertWriteEnabled(); m_data.position = p; }

// A 3D vertex holds a world point, so the matrix applies to it directly, without the change of
// plane that a 2D polyline needs.
OdResult OdDb3dPolylineVertex::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  m_data.position.transformBy(xform);
  return eOk;
}

void OdDb3dPolylineVertex::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbVertex::dwgOutFields(pFiler);
  writeVertexRecord<OdDb3dPolylineVertex>(pFiler, m_data);
}

OdResult OdDb3dPolylineVertex::dwgInFields(OdDbDwgFiler* pFiler)
{
  const OdResult res = OdDbVertex::dwgInFields(pFiler);
  return res != eOk ? res : readVertexRecord<OdDb3dPolylineVertex>(pFiler, m_data, OD_T("OdDb3dPolylineVertex"));
}

// Bit 32 marks each vertex as one of a 3D polyline; 8 is added for a fit vertex and 16 for a
// control vertex, so a control vertex is written as 48.
void OdDb3dPolylineVertex::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbVertex::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbVertex"));
  pFiler->wrSubclassMarker(OD_T("AcDb3dPolylineVertex"));
  pFiler->wrPoint3d(10, m_data.position);
  pFiler->wrInt16(70, OdInt16(32 | (m_data.type == OdDb::k3dFitVertex ? 8 : 0) |
                              (m_data.type == OdDb::k3dControlVertex ? 16 : 0)));
}

OdResult OdDb3dPolylineVertex::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = oddbStartDxfSection(OdDbVertex::dxfInFields(pFiler), pFiler, OD_T("AcDbVertex"));
  if (res != eOk)
    return res;
  Data d = m_data;
  res = rdDxfSection(pFiler, OD_T("AcDb3dPolylineVertex"), [&](int code) {
    if (code == 10)
      pFiler->rdPoint3d(d.position);
    else if (code == 70)
    {
      const OdInt16 flags = pFiler->rdInt16();
      d.type = (flags & 16) ? OdDb::k3dControlVertex : (flags & 8) ? OdDb::k3dFitVertex : OdDb::k3dSimpleVertex;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  m_data = d;
  return eOk;
}

// ---- OdDb2dPolyline ----------------------------------------------------------

OdDb2dPolyline::OdDb2dPolyline() = default;

OdDbObjectId OdDb2dPolyline::appendVertex(OdDb2dVertex* pVertex)
{
  return Vertex2dList::append(this, m_vertices, pVertex);
}

// With doSubents the vertices give up their own layers, but only after the base class has accepted
// the new one, so a refused layer changes no vertex. The overload taking an id does the same.
OdResult OdDb2dPolyline::setLayer(const OdString& layerName, bool doSubents, bool allowHiddenLayer)
{
  const OdResult res = OdDbCurve::setLayer(layerName, doSubents, allowHiddenLayer);
  if (res == eOk && doSubents)
    Vertex2dList::clearLayers(this, m_vertices);
  return res;
}

OdResult OdDb2dPolyline::setLayer(OdDbObjectId layerId, bool doSubents, bool allowHiddenLayer)
{
  const OdResult res = OdDbCurve::setLayer(layerId, doSubents, allowHiddenLayer);
  if (res == eOk && doSubents)
    Vertex2dList::clearLayers(this, m_vertices);
  return res;
}

OdDbObjectIteratorPtr OdDb2dPolyline::vertexIterator() const { return Vertex2dList::iterator(this, m_vertices); }
unsigned int OdDb2dPolyline::numVerts() const { return Vertex2dList::count(this, m_vertices); }
OdDb2dVertexPtr OdDb2dPolyline::vertexAt(unsigned int index) const { return Vertex2dList::at(this, m_vertices, index); }

void OdDb2dPolyline::setVertexAt(unsigned int index, const OdDb2dVertex* pVertex)
{
  Vertex2dList::set(this, m_vertices, index, pVertex);
}

void OdDb2dPolyline::removeVertexAt(unsigned int index) { Vertex2dList::remove(this, m_vertices, index); }

// Only x and y are taken from the vertex. The height is the polyline's elevation, and the normal
// then carries the point from the polyline's plane into the world.
OdGePoint3d OdDb2dPolyline::vertexPosition(const OdDb2dVertex* pVertex) const
{
  assertReadEnabled();
  const OdGePoint3d p = pVertex->position();
  return OdDbEntityGeom::toWcs(OdGePoint3d(p.x, p.y, m_elevation), m_normal);
}

OdDb::Poly2dType OdDb2dPolyline::polyType() const { assertReadEnabled(); return OdDb::Poly2dType(m_polyType); }

// Changing the type changes the vertices as well: simple drops the fit vertices, and the spline
// types fit afresh with 8 segments per span. Use splineFit directly for another number of
// segments.
void OdDb2dPolyline::setPolyType(OdDb::Poly2dType type)
{
  if (type == OdDb::k2dSimplePoly)
    straighten();
  else if (type == OdDb::k2dQuadSplinePoly || type == OdDb::k2dCubicSplinePoly)
    splineFit(type, kDefaultSplineSegments);
  else
  {
    assertWriteEnabled();
    m_polyType = OdInt16(type);
  }
}

void OdDb2dPolyline::makeClosed() { setClosed(true); }
void OdDb2dPolyline::makeOpen() { setClosed(false); }
void OdDb2dPolyline::setClosed(bool closed) { assertWriteEnabled(); m_closed = closed; }
bool OdDb2dPolyline::isClosed() const { assertReadEnabled(); return m_closed; }
ODDB_GET_SET(OdDb2dPolyline, double, defaultStartWidth, setDefaultStartWidth, m_defaultStartWidth)
ODDB_GET_SET(OdDb2dPolyline, double, defaultEndWidth, setDefaultEndWidth, m_defaultEndWidth)
ODDB_GET_SET(OdDb2dPolyline, double, elevation, setElevation, m_elevation)
ODDB_THICKNESS_NORMAL(OdDb2dPolyline, "a polyline")

bool OdDb2dPolyline::isLinetypeGenerationOn() const { assertReadEnabled(); return m_plinegen; }
void OdDb2dPolyline::setLinetypeGenerationOn() { assertWriteEnabled(); m_plinegen = true; }
void OdDb2dPolyline::setLinetypeGenerationOff() { assertWriteEnabled(); m_plinegen = false; }

void OdDb2dPolyline::splineFit() { splineFit(OdDb::k2dCubicSplinePoly, kDefaultSplineSegments); }

// Leaves the control vertices at the head of the list and the fit vertices behind them, and all of
// them count in numVerts: five open vertices fitted as a cubic with 8 segments become 5 + 17 = 22.
// An unsuitable type throws before anything is changed.
void OdDb2dPolyline::splineFit(OdDb::Poly2dType splineType, OdInt16 segments)
{
  if (splineType != OdDb::k2dQuadSplinePoly && splineType != OdDb::k2dCubicSplinePoly)
    throw OdError(eInvalidInput, OD_T("Spline fitting needs a quadratic or cubic spline type"));
  assertWriteEnabled();
  // An earlier fit has to go first, or its sampled points would be taken as control points of the
  // new one.
  straighten();
  OdGePoint3dArray ctrl;
  for (const OdDb2dVertex::Data& d : m_vertices)
    ctrl.append(OdGePoint3d(d.position.x, d.position.y, 0.0));
  // Fewer than two vertices make no spline. The polyline then stays simple, as straighten has just
  // left it.
  OdGePoint3dArray pts;
  if (!splineFitPoints(ctrl, splineType == OdDb::k2dQuadSplinePoly ? 2 : 3, m_closed, segments, pts))
    return;
  OdArray<OdDb2dVertex::Data> result;
  for (OdDb2dVertex::Data d : m_vertices)
  {
    d.type = OdDb::k2dSplineCtlVertex;
    // The spline is computed from the positions alone, so the arcs of the former segments have no
    // part in it.
    d.bulge = 0.0;
    result.append(d);
  }
  for (const OdGePoint3d& p : pts)
  {
    OdDb2dVertex::Data d;
    // The spline was computed at height 0 in the polyline's plane; the elevation is put back here.
    d.position.set(p.x, p.y, m_elevation);
    d.type = OdDb::k2dSplineFitVertex;
    result.append(d);
  }
  m_vertices = result;
  m_polyType = OdInt16(splineType);
}

void OdDb2dPolyline::straighten()
{
  assertWriteEnabled();
  Vertex2dList::straighten(m_vertices);
  m_polyType = OdDb::k2dSimplePoly;
}

// Makes a lightweight polyline with the same plane, thickness and segments, which then does the
// curve work for this class. When fit vertices are present, the spline control vertices are left
// out, since the curve does not run through their polygon; without fit vertices all of the
// vertices are used. After the fit of five open vertices above, the shape has 17 vertices and not
// 22.
OdDbPolylinePtr OdDb2dPolyline::curveShape() const
{
  const bool fitted = Vertex2dList::hasFitVertices(m_vertices);
  OdDbPolylinePtr pShape = OdDbPolyline::createObject();
  pShape->setNormal(m_normal);
  pShape->setElevation(m_elevation);
  pShape->setThickness(m_thickness);
  pShape->setClosed(m_closed);
  for (const OdDb2dVertex::Data& d : m_vertices)
  {
    if (fitted ? d.type == OdDb::k2dSplineCtlVertex : false)
      continue;
    pShape->addVertexAt(pShape->numVerts(), OdGePoint2d(d.position.x, d.position.y), d.bulge, d.startWidth,
                        d.endWidth);
  }
  return pShape;
}

// Each query builds a fresh shape and asks it. The temporary pointer holds the shape until the
// forwarded call has returned. Code that asks for many points in a row pays for the shape each
// time.
#define ODDB_2DPLINE_FORWARD(Call)                                                                 \
  assertReadEnabled();                                                                             \
  return curveShape()->Call

OdResult OdDb2dPolyline::getStartParam(double& param) const { ODDB_2DPLINE_FORWARD(getStartParam(param)); }
OdResult OdDb2dPolyline::getEndParam(double& param) const { ODDB_2DPLINE_FORWARD(getEndParam(param)); }
OdResult OdDb2dPolyline::getStartPoint(OdGePoint3d& p) const { ODDB_2DPLINE_FORWARD(getStartPoint(p)); }
OdResult OdDb2dPolyline::getEndPoint(OdGePoint3d& p) const { ODDB_2DPLINE_FORWARD(getEndPoint(p)); }
OdResult OdDb2dPolyline::getPointAtParam(double t, OdGePoint3d& p) const { ODDB_2DPLINE_FORWARD(getPointAtParam(t, p)); }
OdResult OdDb2dPolyline::getParamAtPoint(const OdGePoint3d& p, double& t) const
{
  ODDB_2DPLINE_FORWARD(getParamAtPoint(p, t));
}
OdResult OdDb2dPolyline::getDistAtParam(double t, double& d) const { ODDB_2DPLINE_FORWARD(getDistAtParam(t, d)); }
OdResult OdDb2dPolyline::getParamAtDist(double d, double& t) const { ODDB_2DPLINE_FORWARD(getParamAtDist(d, t)); }
OdResult OdDb2dPolyline::getFirstDeriv(double t, OdGeVector3d& v) const { ODDB_2DPLINE_FORWARD(getFirstDeriv(t, v)); }
OdResult OdDb2dPolyline::getSecondDeriv(double t, OdGeVector3d& v) const { ODDB_2DPLINE_FORWARD(getSecondDeriv(t, v)); }
OdResult OdDb2dPolyline::getClosestPointTo(const OdGePoint3d& g, OdGePoint3d& p, bool extend) const
{
  ODDB_2DPLINE_FORWARD(getClosestPointTo(g, p, extend));
}
OdResult OdDb2dPolyline::getArea(double& area) const { ODDB_2DPLINE_FORWARD(getArea(area)); }
OdResult OdDb2dPolyline::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol) const
{
  ODDB_2DPLINE_FORWARD(getOdGeCurve(pGeCurve, tol));
}
#undef ODDB_2DPLINE_FORWARD

// Segment data sits on the vertex where the segment starts, so reversing the list alone would
// attach each bulge and width to the wrong segment.
OdResult OdDb2dPolyline::reverseCurve()
{
  assertWriteEnabled();
  const unsigned int n = m_vertices.size();
  if (n < 2)
    return eOk;
  OdArray<OdDb2dVertex::Data> reversed;
  for (unsigned int k = 0; k < n; ++k)
  {
    OdDb2dVertex::Data v = m_vertices[n - 1 - k];
    // Takes position and segment from different records. With four vertices, the new vertex 0 is
    // the old vertex 3, and its segment runs to the old vertex 2, which is old segment 2. The new
    // last vertex gets old segment 3, the closing one.
    const unsigned int oldSeg = k + 1 < n ? n - 2 - k : n - 1;
    const OdDb2dVertex::Data& o = m_vertices[oldSeg];
    // An arc followed the other way turns the other way, hence the changed sign. An open polyline
    // has no closing segment, so its last vertex gets bulge 0.
    v.bulge = (k + 1 < n || m_closed) ? -o.bulge : 0.0;
    // The segment's start is now its end, so the two widths change places.
    v.startWidth = o.endWidth;
    v.endWidth = o.startWidth;
    reversed.append(v);
  }
  m_vertices = reversed;
  return eOk;
}

OdResult OdDb2dPolyline::subTransformBy(const OdGeMatrix3d& xform)
{
  // The plane mapping is told whether there are arcs among the segments. If it refuses the matrix,
  // its error is returned before anything in the polyline has changed.
  bool bulges = false;
  for (const OdDb2dVertex::Data& d : m_vertices)
    if (std::fabs(d.bulge) > 1e-12)
      bulges = true;
  OdDbEntityGeom::PlaneMap map;
  const OdResult res = OdDbEntityGeom::planeMapOf(xform, m_normal, bulges, map);
  if (res != eOk)
    return res;
  assertWriteEnabled();
  // Taken from the old normal, which is replaced only at the end. Each point goes from the old
  // plane to the world, through the matrix, and into the new plane.
  const OdGeMatrix3d toOld = OdDbEntityGeom::ocsToWorld(m_normal);
  // The height of the plane's own origin after the matrix serves when there are no vertices;
  // otherwise the first vertex's new height replaces it below.
  double elevation = (map.toOcs * (xform * (toOld * OdGePoint3d(0, 0, m_elevation)))).z;
  bool first = true;
  for (OdDb2dVertex::Data& d : m_vertices)
  {
    const OdGePoint3d p = map.toOcs * (xform * (toOld * OdGePoint3d(d.position.x, d.position.y, m_elevation)));
    d.position.set(p.x, p.y, p.z);
    if (first)
      elevation = p.z;
    first = false;
    OdDbEntityGeom::mapBulgeVertex(d, map);
  }
  // Thickness and default widths are single numbers without a direction, so they can follow only a
  // uniform scale: with a scale of 2, a default width of 0.5 becomes 1.
  if (map.uniform)
  {
    m_thickness *= map.scale;
    m_defaultStartWidth *= map.scale;
    m_defaultEndWidth *= map.scale;
  }
  m_elevation = elevation;
  m_normal = map.normal;
  return eOk;
}

OdResult OdDb2dPolyline::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  // An empty polyline has no extents to give and is answered before a shape is built.
  if (m_vertices.isEmpty())
    return eInvalidExtents;
  return curveShape()->getGeomExtents(extents);
}

OdResult OdDb2dPolyline::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  OdDbPolylinePtr pShape = curveShape();
  // curveShape copies geometry only, so the polyline's general properties are put on the shape
  // before it is exploded.
  pShape->setPropertiesFrom(this);
  return pShape->explode(entitySet);
}

// Fit vertices get no grip, so in a fitted polyline the grips are the control points. Grip numbers
// count only the vertices that have one.
OdResult OdDb2dPolyline::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  for (const OdDb2dVertex::Data& d : m_vertices)
    if (!VertexRecord<OdDb2dVertex>::isFit(d))
      gripPoints.append(OdDbEntityGeom::toWcs(OdGePoint3d(d.position.x, d.position.y, m_elevation), m_normal));
  return eOk;
}

// One list serves reading and writing, so the two cannot drift apart. Its order is the file layout
// and must stay as it is for existing files to be read.
template <class Self, class Io>
void OdDb2dPolyline::fileFields(Self& self, const Io& io)
{
  auto checkedType = [](OdInt16 type) {
    return OdInt16(odDbCheckedEnum(type, OdDb::k2dSimplePoly, OdDb::k2dCubicSplinePoly, L"the polyline type"));
  };
  io(odDbDwgChecked(self.m_polyType, checkedType), self.m_closed, self.m_plinegen, self.m_defaultStartWidth,
     self.m_defaultEndWidth, self.m_elevation, odDbDwgThickness(self.m_thickness), odDbDwgExtrusion(self.m_normal));
}

void OdDb2dPolyline::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbCurve::dwgOutFields(pFiler);
  // The version depends on the vertices, so it is worked out before they are written, and it has
  // to come ahead of the fields for the reader.
  pFiler->wrInt16(Vertex2dList::version(m_vertices));
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  Vertex2dList::dwgOut(pFiler, m_vertices);
}

OdResult OdDb2dPolyline::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbCurve::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  // Accepts versions up to the one with vertex layers and hands the number found to the list,
  // which needs it to know whether layer ids follow the records.
  if (!rdVersion(pFiler, kVertexLayersVersion, OD_T("OdDb2dPolyline"), version))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  return Vertex2dList::dwgIn(pFiler, m_vertices, version);
}

// The elevation travels as the z of a point whose x and y are 0. Group 70 adds 1 for closed, 2 for
// a fitted curve, 4 for a spline and 128 for a continuous linetype; group 75 says which curve. A
// closed cubic spline with a continuous linetype gives 133 and 6.
void OdDb2dPolyline::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbCurve::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDb2dPolyline"));
  pFiler->wrPoint3d(10, OdGePoint3d(0.0, 0.0, m_elevation));
  pFiler->wrDouble(39, m_thickness);
  const bool fitted = m_polyType == OdDb::k2dQuadSplinePoly || m_polyType == OdDb::k2dCubicSplinePoly;
  pFiler->wrInt16(70, OdInt16((m_closed ? 1 : 0) | (m_polyType == OdDb::k2dFitCurvePoly ? 2 : 0) |
                              (fitted ? 4 : 0) | (m_plinegen ? 128 : 0)));
  pFiler->wrDouble(40, m_defaultStartWidth);
  pFiler->wrDouble(41, m_defaultEndWidth);
  pFiler->wrInt16(75, OdInt16(m_polyType == OdDb::k2dQuadSplinePoly   ? 5
                              : m_polyType == OdDb::k2dCubicSplinePoly ? 6
                              : m_polyType == OdDb::k2dFitCurvePoly    ? 8
                                                                       : 0));
  pFiler->wrVector3d(210, m_normal);
}

OdResult OdDb2dPolyline::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbCurve::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // The groups go into locals first, so a section that fails to read or holds values refused below
  // leaves these members unchanged.
  OdGePoint3d elev(0.0, 0.0, m_elevation);
  double thickness = m_thickness, sw = m_defaultStartWidth, ew = m_defaultEndWidth;
  OdInt16 flags = -1, curveType = -1;
  OdGeVector3d normal = m_normal;
  res = rdDxfSection(pFiler, OD_T("AcDb2dPolyline"), [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(elev); break;
    case 39: thickness = pFiler->rdDouble(); break;
    case 40: sw = pFiler->rdDouble(); break;
    case 41: ew = pFiler->rdDouble(); break;
    case 70: flags = pFiler->rdInt16(); break;
    case 75: curveType = pFiler->rdInt16(); break;
    case 210: pFiler->rdVector3d(normal); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // A normal of zero length gives no plane and could not be brought to unit length below, so it is
  // refused along with negative widths.
  if (normal.isZeroLength() || sw < 0.0 || ew < 0.0)
    return eInvalidInput;
  m_elevation = elev.z;
  m_thickness = thickness;
  m_defaultStartWidth = sw;
  m_defaultEndWidth = ew;
  m_normal = normal.normal();
  if (flags >= 0)
  {
    m_closed = (flags & 1) != 0;
    m_plinegen = (flags & 128) != 0;
  }
  // The numbers are those dxfOutFields writes in group 75; any other one, 0 included, means a
  // simple polyline. -1 stands for a missing group and keeps the present type.
  if (curveType >= 0)
    m_polyType = OdInt16(curveType == 5   ? OdDb::k2dQuadSplinePoly
                         : curveType == 6 ? OdDb::k2dCubicSplinePoly
                         : curveType == 8 ? OdDb::k2dFitCurvePoly
                                          : OdDb::k2dSimplePoly);
  return eOk;
}

// ---- OdDb3dPolyline ----------------------------------------------------------

OdDb3dPolyline::OdDb3dPolyline() = default;

// The closed flag is set before the fit, which reads it to decide whether the spline returns to
// its first point.
OdDb3dPolyline::OdDb3dPolyline(OdDb::Poly3dType type, const OdGePoint3dArray& vertices, bool closed)
  : m_closed(closed)
{
  for (const OdGePoint3d& p : vertices)
  {
    OdDb3dPolylineVertex::Data d;
    d.position = p;
    m_vertices.append(d);
  }
  if (type != OdDb::k3dSimplePoly)
    splineFit(type, kDefaultSplineSegments);
}

OdDbObjectId OdDb3dPolyline::appendVertex(OdDb3dPolylineVertex* pVertex)
{
  return Vertex3dList::append(this, m_vertices, pVertex);
}

OdResult OdDb3dPolyline::setLayer(const OdString& layerName, bool doSubents, bool allowHiddenLayer)
{
  const OdResult res = OdDbCurve::setLayer(layerName, doSubents, allowHiddenLayer);
  if (res == eOk && doSubents)
    Vertex3dList::clearLayers(this, m_vertices);
  return res;
}

OdResult OdDb3dPolyline::setLayer(OdDbObjectId layerId, bool doSubents, bool allowHiddenLayer)
{
  const OdResult res = OdDbCurve::setLayer(layerId, doSubents, allowHiddenLayer);
  if (res == eOk && doSubents)
    Vertex3dList::clearLayers(this, m_vertices);
  return res;
}

OdDbObjectIteratorPtr OdDb3dPolyline::vertexIterator() const { return Vertex3dList::iterator(this, m_vertices); }
unsigned int OdDb3dPolyline::numVerts() const { return Vertex3dList::count(this, m_vertices); }
OdDb3dPolylineVertexPtr OdDb3dPolyline::vertexAt(unsigned int index) const
{
  return Vertex3dList::at(this, m_vertices, index);
}

void OdDb3dPolyline::setVertexAt(unsigned int index, const OdDb3dPolylineVertex* pVertex)
{
  Vertex3dList::set(this, m_vertices, index, pVertex);
}

void OdDb3dPolyline::removeVertexAt(unsigned int index) { Vertex3dList::remove(this, m_vertices, index); }

OdDb::Poly3dType OdDb3dPolyline::polyType() const { assertReadEnabled(); return OdDb::Poly3dType(m_polyType); }

void OdDb3dPolyline::setPolyType(OdDb::Poly3dType type)
{
  if (type == OdDb::k3dSimplePoly)
    straighten();
  else
    splineFit(type, kDefaultSplineSegments);
}

void OdDb3dPolyline::makeClosed() { setClosed(true); }
void OdDb3dPolyline::makeOpen() { setClosed(false); }
void OdDb3dPolyline::setClosed(bool closed) { assertWriteEnabled(); m_closed = closed; }
bool OdDb3dPolyline::isClosed() const { assertReadEnabled(); return m_closed; }

void OdDb3dPolyline::splineFit() { splineFit(OdDb::k3dCubicSplinePoly, kDefaultSplineSegments); }

// Works as the 2D fit does, but on full 3D points, so the spline may leave any plane. Again the
// old fit is removed first, and with fewer than two vertices the polyline is left simple.
void OdDb3dPolyline::splineFit(OdDb::Poly3dType splineType, OdInt16 segments)
{
  if (splineType == OdDb::k3dSimplePoly)
    throw OdError(eInvalidInput, OD_T("Spline fitting needs a quadratic or cubic spline type"));
  assertWriteEnabled();
  straighten();
  OdGePoint3dArray ctrl;
  for (const OdDb3dPolylineVertex::Data& d : m_vertices)
    ctrl.append(d.position);
  OdGePoint3dArray pts;
  if (!splineFitPoints(ctrl, splineType == OdDb::k3dQuadSplinePoly ? 2 : 3, m_closed, segments, pts))
    return;
  OdArray<OdDb3dPolylineVertex::Data> result;
  for (OdDb3dPolylineVertex::Data d : m_vertices)
  {
    d.type = OdDb::k3dControlVertex;
    result.append(d);
  }
  for (const OdGePoint3d& p : pts)
  {
    OdDb3dPolylineVertex::Data d;
    d.position = p;
    d.type = OdDb::k3dFitVertex;
    result.append(d);
  }
  m_vertices = result;
  m_polyType = OdInt16(splineType);
}

void OdDb3dPolyline::straighten()
{
  assertWriteEnabled();
  Vertex3dList::straighten(m_vertices);
  m_polyType = OdDb::k3dSimplePoly;
}

// The points the drawn curve runs through: the fit vertices alone once there are any, otherwise
// all vertices. Extents, exploding and the curve queries take their points from here, so they
// agree with one another.
OdGePoint3dArray OdDb3dPolyline::curvePoints() const
{
  const bool fitted = Vertex3dList::hasFitVertices(m_vertices);
  OdGePoint3dArray pts;
  for (const OdDb3dPolylineVertex::Data& d : m_vertices)
    if (!fitted || VertexRecord<OdDb3dPolylineVertex>::isFit(d))
      pts.append(d.position);
  return pts;
}

// The empty bulge array makes all segments straight. The caller owns the result and has to allow
// for null, which the callers below report as degenerate geometry.
OdGeNurbCurve3d* OdDb3dPolyline::polygonCurve() const
{
  return OdDbEntityGeom::nurbsOfBulgePolyline(curvePoints(), OdGeDoubleArray(), m_closed, OdGeVector3d::kZAxis);
}

// The curve is built for one query and freed on return. Call is a single macro argument, so the
// queries that assign a value and then yield eOk need their extra parentheses; a bare comma would
// split the argument in two.
#define ODDB_3DPLINE_GE(Call)                                                                      \
  assertReadEnabled();                                                                             \
  std::unique_ptr<OdGeNurbCurve3d> pCurve(polygonCurve());                                         \
  if (!pCurve)                                                                                     \
    return eDegenerateGeometry;                                                                    \
  return Call

OdResult OdDb3dPolyline::getStartParam(double& param) const { ODDB_3DPLINE_GE((param = pCurve->startParam(), eOk)); }
OdResult OdDb3dPolyline::getEndParam(double& param) const { ODDB_3DPLINE_GE((param = pCurve->endParam(), eOk)); }
OdResult OdDb3dPolyline::getStartPoint(OdGePoint3d& p) const { ODDB_3DPLINE_GE((p = pCurve->startPoint(), eOk)); }
OdResult OdDb3dPolyline::getEndPoint(OdGePoint3d& p) const { ODDB_3DPLINE_GE((p = pCurve->endPoint(), eOk)); }
OdResult OdDb3dPolyline::getPointAtParam(double t, OdGePoint3d& p) const
{
  ODDB_3DPLINE_GE(OdDbGeCurveOps::pointAtParam(*pCurve, t, p));
}
OdResult OdDb3dPolyline::getParamAtPoint(const OdGePoint3d& p, double& t) const
{
  ODDB_3DPLINE_GE(OdDbGeCurveOps::paramAtPoint(*pCurve, p, t));
}
OdResult OdDb3dPolyline::getDistAtParam(double t, double& d) const
{
  ODDB_3DPLINE_GE(OdDbGeCurveOps::distAtParam(*pCurve, t, d));
}
OdResult OdDb3dPolyline::getParamAtDist(double d, double& t) const
{
  ODDB_3DPLINE_GE(OdDbGeCurveOps::paramAtDist(*pCurve, d, t));
}
OdResult OdDb3dPolyline::getFirstDeriv(double t, OdGeVector3d& v) const
{
  ODDB_3DPLINE_GE(OdDbGeCurveOps::firstDeriv(*pCurve, t, v));
}
OdResult OdDb3dPolyline::getSecondDeriv(double t, OdGeVector3d& v) const
{
  ODDB_3DPLINE_GE(OdDbGeCurveOps::secondDeriv(*pCurve, t, v));
}
OdResult OdDb3dPolyline::getClosestPointTo(const OdGePoint3d& g, OdGePoint3d& p, bool) const
{
  ODDB_3DPLINE_GE(OdDbGeCurveOps::closestPoint(*pCurve, g, p));
}
#undef ODDB_3DPLINE_GE

// No segment data hangs on a 3D vertex, so turning the list round is enough. In a fitted polyline
// the fit vertices then come before the control vertices, which does no harm because the code here
// picks vertices by type and not by place.
OdResult OdDb3dPolyline::reverseCurve()
{
  assertWriteEnabled();
  m_vertices.reverse();
  return eOk;
}

// For a spline type this returns the spline itself, rebuilt from the control vertices, whereas the
// queries above use the polygon through the fit points. Its parameter runs from 0 to the number of
// spans, 2 for five open control points of a cubic. With fewer than two control vertices it falls
// back to the polygon. The caller owns the curve returned.
OdResult OdDb3dPolyline::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  if (m_polyType != OdDb::k3dSimplePoly)
  {
    OdGePoint3dArray ctrl;
    for (const OdDb3dPolylineVertex::Data& d : m_vertices)
      if (d.type == OdDb::k3dControlVertex)
        ctrl.append(d.position);
    if (OdGeNurbCurve3d* pSpline = bSplineOf(ctrl, m_polyType == OdDb::k3dQuadSplinePoly ? 2 : 3, m_closed))
    {
      pGeCurve = pSpline;
      return eOk;
    }
  }
  OdGeNurbCurve3d* pCurve = polygonCurve();
  if (!pCurve)
    return eDegenerateGeometry;
  pGeCurve = pCurve;
  return eOk;
}

// Control and fit vertices are moved alike. A B-spline follows an affine matrix applied to its
// control points, so the moved fit points still lie on the spline of the moved control points and
// no new fit is needed.
OdResult OdDb3dPolyline::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  for (OdDb3dPolylineVertex::Data& d : m_vertices)
    d.position.transformBy(xform);
  return eOk;
}

OdResult OdDb3dPolyline::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  if (m_vertices.isEmpty())
    return eInvalidExtents;
  // The control points of a fitted polyline often lie off the curve, and curvePoints leaves them
  // out so that they do not widen the box.
  for (const OdGePoint3d& p : curvePoints())
    extents.addPoint(p);
  return eOk;
}

OdResult OdDb3dPolyline::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  const OdGePoint3dArray pts = curvePoints();
  const unsigned int n = pts.size();
  // Four points give three lines when open and four when closed; the remainder below takes the
  // last line from point 3 back to point 0. Fewer than two points give none.
  const unsigned int numSegs = n < 2 ? 0 : (m_closed ? n : n - 1);
  for (unsigned int i = 0; i < numSegs; ++i)
  {
    // Neighbouring points that coincide would make a line of no length, so no entity is made for
    // them.
    if (pts[i].isEqualTo(pts[(i + 1) % n]))
      continue;
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setPropertiesFrom(this);
    pLine->setStartPoint(pts[i]);
    pLine->setEndPoint(pts[(i + 1) % n]);
    entitySet.append(OdRxObjectPtr(pLine.get()));
  }
  return eOk;
}

OdResult OdDb3dPolyline::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  for (const OdDb3dPolylineVertex::Data& d : m_vertices)
    if (!VertexRecord<OdDb3dPolylineVertex>::isFit(d))
      gripPoints.append(d.position);
  return eOk;
}

// The version goes first, then type, closed flag and vertex list, and dwgInFields must read them
// in this order.
void OdDb3dPolyline::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbCurve::dwgOutFields(pFiler);
  pFiler->wrInt16(Vertex3dList::version(m_vertices));
  pFiler->wrInt16(m_polyType);
  pFiler->wrBool(m_closed);
  Vertex3dList::dwgOut(pFiler, m_vertices);
}

OdResult OdDb3dPolyline::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbCurve::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!rdVersion(pFiler, kVertexLayersVersion, OD_T("OdDb3dPolyline"), version))
    return status(pFiler);
  m_polyType = OdInt16(odDbCheckedEnum(pFiler->rdInt16(), OdDb::k3dSimplePoly, OdDb::k3dCubicSplinePoly,
                                       L"the polyline type"));
  m_closed = pFiler->rdBool();
  return Vertex3dList::dwgIn(pFiler, m_vertices, version);
}

// Bit 8 of group 70 marks a 3D polyline, 1 a closed one and 4 a spline: a closed cubic gives 13,
// with 6 in group 75. The point of group 10 is just the origin, since each vertex carries its own
// height.
void OdDb3dPolyline::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbCurve::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDb3dPolyline"));
  pFiler->wrPoint3d(10, OdGePoint3d::kOrigin);
  pFiler->wrInt16(70, OdInt16(8 | (m_closed ? 1 : 0) | (m_polyType != OdDb::k3dSimplePoly ? 4 : 0)));
  pFiler->wrInt16(75, OdInt16(m_polyType == OdDb::k3dQuadSplinePoly   ? 5
                              : m_polyType == OdDb::k3dCubicSplinePoly ? 6
                                                                       : 0));
}

OdResult OdDb3dPolyline::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbCurve::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 flags = -1;
  res = rdDxfSection(pFiler, OD_T("AcDb3dPolyline"), [&](int code) {
    if (code == 70)
      flags = pFiler->rdInt16();
    return eOk;
  });
  if (res != eOk)
    return res;
  // -1 means that the section had no group 70, and the closed state then stays as it was.
  if (flags >= 0)
    m_closed = (flags & 1) != 0;
  return eOk;
}
