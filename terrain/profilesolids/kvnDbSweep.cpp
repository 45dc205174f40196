/*
 * Builds a solid by sweeping a section spline along the path that the entity itself is, and keeps
 * the two together through edits, transforms, drawing and filing. setSplineSection takes a section
 * and can lay a default path; buildPlacedShape turns both curves into the solid. The section is
 * held in m_section and is no object of the drawing, so transforms, grips and filing reach it
 * through the sweep. Path edits are found by comparing the path with its snapshot in
 * updateModifiedEntity, while section grip moves build at once, because that snapshot does not
 * cover the section.
 */
#include "kvnDbSweep.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSiteScaffold.h"
#include "kvnSweepHelpers.h"

#include "OdDbFiler.h"
#include "OdDbGripData.h"
#include "OdDbSplineGripPointsPE.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbSweep, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion,
                       kvnTerrainMaintVersion, kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

const std::vector<kvnSolidParameter>& kvnDbSweep::kindTable()
{
  // The single row is param(0), used below as the height of the default path and of the solid's
  // origin.
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Elevation"), QT_TRANSLATE_NOOP("QObject", "Elevation"), 0.0, false, 0.0},
  };
  return table;
}

namespace {

void printConsoleLine(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

// The plan box of the face the section bounds; false when it bounds none.
bool sectionBox(const OdDbSpline& section, const OdGeMatrix3d& placement, TopoDS_Wire& wire, Bnd_Box& box,
                OdDbDatabase* db)
{
  // The modeller fails either by throwing or through IsDone; both end as false here, so callers
  // see one kind of refusal.
  try
  {
    opencascade::handle<Geom_BSplineCurve> curve;
    // The null flatAt keeps the section's own heights, so a section that is not flat reaches
    // MakeFace, whose second argument admits planar wires only. db gives the unit for the
    // polygon's tolerance, since the section need not belong to a drawing.
    if (!section.isClosed() || !kvnProfileSolid::curveInSolidFrame(section, placement, nullptr, curve, wire, db))
      return false;
    BRepBuilderAPI_MakeFace face(wire, true);
    if (!face.IsDone())
      return false;
    BRepBndLib::Add(face.Face(), box, true);
    return !box.IsVoid();
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}

} // namespace

kvnDbXSplinePtr kvnDbSweep::getSectionSpline() const
{
  assertReadEnabled();
  return m_section;
}

bool kvnDbSweep::setSplineSection(const kvnDbXSplinePtr& section, bool defaultPath, bool build)
{
  assertWriteEnabled();
  TopoDS_Wire wire;
  Bnd_Box box;
  // The identity placement gives the box in world coordinates, which the points of the default
  // path below need.
  if (section.isNull() || !sectionBox(*section, OdGeMatrix3d::kIdentity, wire, box, database()))
  {
    printConsoleLine(QObject::tr("%1: the section bounds no planar face; the sweep keeps its section.")
                       .arg(nameInMessages()));
    return false;
  }
  // Assigned only after the checks, so a refused section leaves the previous one in place.
  m_section = section;
  // The section can name the sweep as its command receiver only once the sweep has an id, so a
  // sweep meant for a drawing is added to it before this call.
  if (objectId().isValid())
    m_section->setXSplineVCommandReciver(objectId());
  if (defaultPath)
  {
    double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    // With a section box from 10 to 14 in X and 0 to 6 in Y, the start is at X = 2 * 4 + 12 = 20,
    // six units past the right edge, and at Y = 3.
    const OdGePoint3d start(2.0 * std::fabs(xmax - xmin) + (xmin + xmax) / 2.0, (ymin + ymax) / 2.0, param(0));
    OdGePoint3dArray points;
    points.push_back(start);
    points.push_back(start + OdGeVector3d(0.0, kvnFieldEntityUnitTransform::getDefaultDistance(database(), 5.0), 0.0));
    // The sweep's own spline is rewritten here. The snapshot is renewed straight after, or the
    // next update would take the new path for an edit and carry the section along with its first
    // point.
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(this));
    refreshSplinePrevParams();
  }
  if (build)
    Build(true);
  return true;
}

bool kvnDbSweep::sized() const
{
  return !m_section.isNull() && std::isfinite(param(0)) && numControlPoints() >= 2;
}

bool kvnDbSweep::buildPlacedShape(kvnOCTextureManager& textures, OdGeMatrix3d& placement) const
{
  TopoDS_Wire sectionWire;
  Bnd_Box box;
  // Section and path are both turned back by the placement's rotation, so the box is measured
  // along the solid's own axes.
  if (!sectionBox(*m_section, placement, sectionWire, box, database()))
    return false;
  opencascade::handle<Geom_BSplineCurve> path;
  TopoDS_Wire pathWire;
  if (!curveInSolidFrame(*this, placement, nullptr, path, pathWire))
    return false;
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  // One origin serves both curves: subtracting it from path and section alike keeps the work near
  // zero, and placeOrigin puts it back through the placement at the end.
  const OdGePoint3d origin((xmin + xmax) / 2.0, (ymin + ymax) / 2.0, param(0));
  gp_Trsf toLocal;
  toLocal.SetTranslation(gp_Vec(-origin.x, -origin.y, -origin.z));
  const TopoDS_Wire spine = TopoDS::Wire(BRepBuilderAPI_Transform(pathWire, toLocal, true).Shape());
  // The plan section, about its centre, stood up: its plan Y becomes its
  // height. Centred, it meets the path the same wherever the sweep stands.
  gp_Trsf stand;
  // A quarter turn about X takes (x, y, z) to (x, -z, y). A section point 1 right of the centre
  // and 2 above it in plan, lying at Elevation, ends at (1, 0, 2). The product stand * toLocal
  // applies the translation first, so the turn is about the section's centre.
  stand.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), M_PI / 2.0);
  const TopoDS_Shape profile = BRepBuilderAPI_Transform(sectionWire, stand * toLocal, true).Shape();
  const TopoDS_Shape solid = kvnSweep::makePipeShellSolid(spine, &profile, nullptr, gp_Dir(0, 0, 1), true);
  if (solid.IsNull())
    return false;
  if (!kvnSolidOneFaceGroup(textures, solid))
    return false;
  // Done last, so the placement is changed only when a solid was made.
  placeOrigin(placement, origin);
  return true;
}

void kvnDbSweep::updateModifiedEntity()
{
  assertWriteEnabled();
  if (!isBuilt() || !objectId().isValid())
    return;
  // The grandparent is called on purpose: kvnProfileSolid's version would renew the snapshot and
  // build, and the old first point needed to move the section would be gone.
  kvnParametricSolid::updateModifiedEntity();
  OdGePoint3d before, now;
  // A first point moved from (0, 0, 0) to (3, 1, 5) moves the section by (3, 1, 0). If only other
  // points changed, before equals now and the section stays.
  if (!profileChanged(&before, &now))
    return;
  // The section follows the start of the path, in plan.
  if (!m_section.isNull() && !before.isEqualTo(now))
    m_section->transformBy(OdGeMatrix3d::translation(OdGeVector3d(now.x - before.x, now.y - before.y, 0.0)));
  refreshSplinePrevParams();
  Build(true);
}

OdResult kvnDbSweep::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // The section is no drawing object, so nothing but its owner passes the transform on to it.
  if (!m_section.isNull())
    m_section->transformBy(xform);
  return kvnProfileSolid::subTransformBy(xform);
}

bool kvnDbSweep::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // In a drawing only the meshes are drawn and a sweep without meshes reports false. Outside one,
  // as while it is being placed, the section and the path are drawn as curves.
  if (objectId().isValid())
    return kvnParametricSolid::subWorldDraw(pWd) && meshManager().getMeshCount() > 0;
  if (!m_section.isNull())
    pWd->geometry().draw(m_section.get());
  return kvnTerrainXSplineParent::subWorldDraw(pWd);
}

OdResult kvnDbSweep::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

void kvnDbSweep::VertexPopupMenuCommand(VPopupMenuCommands)
{
  // The command finds the sweep by its object reference, so a sweep outside a drawing has nothing
  // to send.
  if (!objectId().isValid())
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (IkvnConsole* console = getConsole())
    console->executeCommandString(QStringLiteral("InvalidateEntity ") + (app ? app->objectReference(objectId()) : QString()),
                                  false, nullptr);
}

void kvnDbSweep::writeAfterMeshes(OdDbDwgFiler* pFiler) const
{
  // The flag is written even when there is no section, because readAfterMeshes always reads it
  // before deciding whether spline fields follow.
  const bool hasSection = !m_section.isNull() && !m_section->isErased();
  pFiler->wrBool(hasSection);
  if (hasSection)
    m_section->dwgOutFields(pFiler);
}

void kvnDbSweep::readAfterMeshes(OdDbDwgFiler* pFiler)
{
  // The base checks the path first; a damaged path refuses the record before the section is read.
  kvnProfileSolid::readAfterMeshes(pFiler);
  if (!pFiler->rdBool())
    return;
  kvnDbXSplinePtr section = kvnDbXSpline::createObject();
  OdGePoint3dArray points;
  OdGeDoubleArray knots, weights;
  // The fields may read without error and still make no curve, so the spline's data are tried as
  // well before the section is staged.
  if (section->dwgInFields(pFiler) != eOk || pFiler->filerStatus() != eOk ||
      kvnOdDbSplineStaticEx::readNurbsOf(section, points, knots, weights) != eOk)
    throw damaged(QStringLiteral("section spline is damaged"));
  m_readSection = section;
  m_sectionRead = true;
}

OdResult kvnDbSweep::dwgInFields(OdDbDwgFiler* pFiler)
{
  // Cleared on entry, so a section staged by an earlier failed read cannot be taken for this
  // record's.
  m_readSection = nullptr;
  m_sectionRead = false;
  OdResult res = eOk;
  try
  {
    res = kvnProfileSolid::dwgInFields(pFiler);
  }
  catch (...)
  {
    m_readSection = nullptr;
    throw;
  }
  // The section is taken only with the whole record; without one the sweep keeps its own.
  if (res == eOk && m_sectionRead)
    m_section = m_readSection;
  m_readSection = nullptr;
  return res;
}

OdResult kvnDbSweep::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                                      const OdGeVector3d& curViewDir, const int bitFlags) const
{
  const OdResult res = kvnProfileSolid::subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
  // Called before the section's grips are appended, so only path grips get the draw routine that
  // adds the curves.
  drawGripsWithCurves(grips);
  if (res != eOk || m_section.isNull())
    return res;
  OdDbGripDataPtrArray sectionGrips;
  if (m_section->getGripPoints(sectionGrips, curViewUnitSize, gripSize, curViewDir, bitFlags) != eOk)
    return res;
  // A move of one of these reaches the section.
  m_sectionGripData.clear();
  for (OdDbGripDataPtr& grip : sectionGrips)
  {
    if (grip.isNull())
      continue;
    // The application data pointer is the key by which subMoveGripPointsAt tells section grips
    // from path grips. The set is mutable because handing out grips is a const call.
    m_sectionGripData.insert(grip->appData());
    grips.append(grip);
  }
  return res;
}

void kvnDbSweep::drawCurvesAtFirstGrip(OdGiViewportDraw* draw) const
{
  // The path, then the section (the grip adds the path's distances): the
  // curves of a sweep in a drawing are seen only here.
  kvnProfileSolid::drawCurvesAtFirstGrip(draw);
  if (!m_section.isNull())
    draw->geometry().draw(m_section.get());
}

OdResult kvnDbSweep::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                                         int bitFlags)
{
  assertWriteEnabled();
  OdDbVoidPtrArray pathData, sectionData;
  for (void* data : gripAppData)
    (m_sectionGripData.count(data) ? sectionData : pathData).append(data);
  OdResult res = eOk;
  // Path moves are not built here; updateModifiedEntity finds them against the snapshot.
  if (!pathData.isEmpty())
    res = kvnProfileSolid::subMoveGripPointsAt(pathData, offset, bitFlags);
  if (!sectionData.isEmpty() && !m_section.isNull())
  {
    res = m_section->moveGripPointsAt(sectionData, offset, bitFlags);
    // Moving the section leaves the path equal to its snapshot, so no later comparison would bring
    // the solid up to date.
    if (objectId().isValid())
      Build(true);
  }
  return res;
}

OdResult kvnDbSweep::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  const OdResult res = kvnProfileSolid::subGetGripPoints(gripPoints);
  if (res != eOk || m_section.isNull())
    return res;
  OdGePoint3dArray sectionPoints;
  if (m_section->getGripPoints(sectionPoints) == eOk)
    gripPoints.append(sectionPoints);
  return res;
}

OdResult kvnDbSweep::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  OdGePoint3dArray pathPoints;
  // Counts the path's points with the same base call that subGetGripPoints uses, so the split
  // falls where the section's points were appended. With 4 path points, index 3 is the path's last
  // and index 5 is the section's point 1.
  OdResult res = kvnProfileSolid::subGetGripPoints(pathPoints);
  if (res != eOk)
    return res;
  const int pathCount = int(pathPoints.size());
  OdIntArray pathIndices, sectionIndices;
  for (int i : indices)
  {
    if (i < pathCount)
      pathIndices.append(i);
    else
      sectionIndices.append(i - pathCount);
  }
  if (!pathIndices.isEmpty())
    res = kvnProfileSolid::subMoveGripPointsAt(pathIndices, offset);
  if (!sectionIndices.isEmpty() && !m_section.isNull())
  {
    res = m_section->moveGripPointsAt(sectionIndices, offset);
    if (objectId().isValid())
      Build(true);
  }
  return res;
}
