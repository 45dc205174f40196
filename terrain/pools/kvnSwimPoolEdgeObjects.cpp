// The objects placed along the pool's "Object" edges.
#include "kvnSwimPoolEdgeObjects.h"
#include "kvnSwimPoolLinks.h"

#include "kvnOCTools.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnConsole.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Standard_Failure.hxx>
#include <gp_Dir.hxx>

#include <QObject>

#include <vector>

namespace {

// Below this spacing an edge would take an unbounded number of objects.
constexpr double kMinimumObjectSpacing = 1e-3;

} // namespace

// An "Object" edge whose name finds no block keeps the id it had. The name is the lasting key, so
// the lookup also renews an id that no longer matches the drawing.
void kvnSwimPoolEdgeObjects::resolve(OdArray<SSwimPoolEdge>& edges, OdDbDatabase* db)
{
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ');
  for (SSwimPoolEdge& e : edges)
  {
    if (e.EdgeType != SWIMPOOL_EDGE_OBJECT)
    {
      e.opBlockId = OdDbObjectId();
      continue;
    }
    const auto found = blocks.find(e.opBlockName.toQString());
    if (found != blocks.end())
      e.opBlockId = found.value();
  }
}

// Ids that are invalid, already erased or cannot be opened are passed over, for instance when a
// reference was deleted by hand. The list is emptied in every case, so place starts from nothing.
void kvnSwimPoolEdgeObjects::erase(OdArray<SSwimPoolEdge>& edges)
{
  for (SSwimPoolEdge& e : edges)
  {
    for (OdDbObjectId& id : e.placedObjects)
    {
      if (!id.isValid() || id.isErased())
        continue;
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      if (object.isNull())
        continue;
      object->erase(true);
      id = OdDbObjectId();
    }
    e.placedObjects.clear();
  }
}

// Walks each piece of the edge by arc length and lays a reference at every step, turned along the
// curve. The ids are added to the record, where erase and transform find them again.
void kvnSwimPoolEdgeObjects::place(OdDbDatabase* db, const OdDbObjectId& spaceId, double offset,
                                   const opencascade::handle<Geom_BSplineCurve>& edge, SSwimPoolEdge& record)
{
  if (record.EdgeType != SWIMPOOL_EDGE_OBJECT || edge.IsNull())
    return;
  // The negated comparison also refuses a NaN, which would otherwise pass and spoil the count
  // below.
  if (!(record.opSpacing >= kMinimumObjectSpacing))
  {
    if (IkvnConsole* console = getConsole())
      console->printLine(OdString::fromQString(QObject::tr("kvnDbSwimPool: an \"Object\" edge needs a spacing of at "
                                                           "least %1; no objects placed")
                                                 .arg(kMinimumObjectSpacing)),
                         0);
    return;
  }
  if (!db || !record.opBlockId.isValid())
    return;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(spaceId.openObject(OdDb::kForWrite));
  if (space.isNull())
    return;
  // The edge split into its Bezier pieces, each offset to the right in the
  // plane of its first pole.
  std::vector<opencascade::handle<Geom_Curve>> pieces;
  try
  {
    const double z = edge->Pole(1).Z();
    for (int k = 1; k < edge->NbKnots(); ++k)
    {
      // Segment cuts the curve in place, so each piece is cut from a fresh copy.
      opencascade::handle<Geom_BSplineCurve> piece = opencascade::handle<Geom_BSplineCurve>::DownCast(edge->Copy());
      piece->Segment(edge->Knot(k), edge->Knot(k + 1));
      for (int i = 1; i <= piece->NbPoles(); ++i)
      {
        gp_Pnt p = piece->Pole(i);
        // All poles are brought to one height, so the offset about the vertical axis stays level
        // even where the outline slopes.
        p.SetZ(z);
        piece->SetPole(i, p);
      }
      pieces.push_back(new Geom_OffsetCurve(piece, offset, gp_Dir(0, 0, 1)));
    }
  }
  catch (const Standard_Failure&)
  {
    // If one piece cannot be cut or offset, nothing is placed along the whole edge.
    return;
  }
  for (const opencascade::handle<Geom_Curve>& piece : pieces)
  {
    // Caught for each piece separately: a failure loses the rest of that piece, while the
    // references already laid and the other pieces stay.
    try
    {
      GeomAdaptor_Curve adaptor(piece);
      const double len = GCPnts_AbscissaPoint::Length(adaptor, piece->FirstParameter(), piece->LastParameter());
      // One step more than fits is counted, and those at or past the end are skipped below. With
      // length 10, distance 1 and spacing 2 the count is int(8 / 2) + 2 = 6; the steps are 1, 3,
      // 5, 7, 9 and 11, and 11 is dropped. Each piece starts again at its own first point.
      const int count = int((len - 2.0 * record.opDistanceFromVertex) / record.opSpacing) + 2;
      double s = record.opDistanceFromVertex;
      for (int n = 0; n < count; ++n, s += record.opSpacing)
      {
        if (s >= len)
          continue;
        GCPnts_AbscissaPoint at(adaptor, s, piece->FirstParameter());
        if (!at.IsDone())
          continue;
        gp_Pnt p;
        gp_Vec v;
        piece->D1(at.Parameter(), p, v);
        // A vanishing tangent gives no direction to turn the object to, and normalizing it would
        // throw.
        if (v.Magnitude() < 1e-12)
          continue;
        v.Normalize();
        // The factor 10 only supplies a second point ahead on the tangent; the angle does not
        // depend on it.
        const double angle = kvnOCTools::normalizzeDevAng0_2PI(kvnOCTools::calcAbsAngle(p, p.Translated(v * 10.0)))
                             + record.opHRotation;
        // Up crossed with the tangent points to the left of travel: for a tangent along +X it is
        // +Y. A positive opShift_Y therefore moves the object against a positive offset, which
        // goes to the right.
        gp_Vec nrm = gp_Vec(0, 0, 1).Crossed(v);
        if (nrm.Magnitude() > 1e-12)
          nrm.Normalize();
        p.Translate(v * record.opShift_X + nrm * record.opShift_Y);
        p.SetZ(p.Z() + record.opShift_Z);
        OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
        reference->setDatabaseDefaults(db, false);
        reference->setBlockTableRecord(record.opBlockId);
        // The rotation is applied first, about the block's own origin, and then the move. In the
        // other order the object would swing about the drawing's origin.
        reference->setBlockTransform(OdGeMatrix3d::translation(OdGeVector3d(p.X(), p.Y(), p.Z()))
                                     * OdGeMatrix3d::rotation(angle, OdGeVector3d::kZAxis));
        record.placedObjects.append(space->appendOdDbEntity(reference));
      }
    }
    catch (const Standard_Failure&)
    {
    }
  }
}

// Only edges that are of the "Object" type now are followed, whatever the lists of the others
// hold.
void kvnSwimPoolEdgeObjects::transform(const OdArray<SSwimPoolEdge>& edges, const OdGeMatrix3d& xform,
                                       const OdDbSelectionSet* selection)
{
  for (const SSwimPoolEdge& e : edges)
    if (e.EdgeType == SWIMPOOL_EDGE_OBJECT)
      kvnSwimPoolTransformCarried<OdDbEntity>(e.placedObjects, xform, selection);
}
