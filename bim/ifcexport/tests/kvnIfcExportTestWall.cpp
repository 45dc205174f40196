/*
 * Gives the export tests a wall with predictable geometry, whose settings live in the drawing. The
 * setters and the filer pair work on the same four values, and the surface model is built from
 * them on request in the model handed in. Each instance is created before the one that refers to
 * it, because the references are ids.
 */
#include "kvnIfcExportTestWall.h"

#include "kvnIfcCreationHelpers.h"
#include "kvnIfcGeometryWriters.h"

#include "OdDbFiler.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnIfcExportTestWall, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMRelease0, 0,
                       OD_T("KVNIFCEXPORTTESTWALL"), OD_T("kvnIfcExportTests"))

void kvnIfcExportTestWall::setBox(const OdGePoint3d& low, const OdGePoint3d& high)
{
  // Must come before the change: it lets the database record the old state for undo through
  // dwgOutFields.
  assertWriteEnabled();
  m_low = low;
  m_high = high;
}

void kvnIfcExportTestWall::setGivesSurface(bool gives)
{
  assertWriteEnabled();
  m_givesSurface = gives;
}

void kvnIfcExportTestWall::setBimTypeForTest(int type)
{
  assertWriteEnabled();
  m_bimType = type;
}

OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> kvnIfcExportTestWall::getIfcFaceBasedSurfaceModel(OdDAI::Model* model)
{
  using namespace OdIfc4x3_rc4;
  if (!m_givesSurface)
    return {};
  // Scaled as the geometry writers scale what they write.
  const double f = kvn::ifc::LengthFactorScope::current();
  const double x[2] = {f * m_low.x, f * m_high.x}, y[2] = {f * m_low.y, f * m_high.y}, z[2] = {f * m_low.z, f * m_high.z};
  OdDAIObjectId corners[8];
  for (int i = 0; i < 8; ++i)
  {
    IfcCartesianPointPtr p = kvn::ifc::createIfc4x3Instance<IfcCartesianPoint>(model);
    // The bits of i pick the corner: i = 5 is binary 101, so high x, low y, high z.
    p->setCoordinates(OdDoubleArray{x[i & 1], y[(i >> 1) & 1], z[(i >> 2) & 1]});
    corners[i] = p->id();
  }
  // Corner order turns each face outward while low lies below high: 0, 2, 3, 1 runs along y, then
  // x, so its normal points to -z.
  static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  OdDAIObjectIds faces;
  for (const auto& f : kFaces)
  {
    IfcPolyLoopPtr loop = kvn::ifc::createIfc4x3Instance<IfcPolyLoop>(model);
    loop->setPolygon(OdDAIObjectIds{corners[f[0]], corners[f[1]], corners[f[2]], corners[f[3]]});
    IfcFaceOuterBoundPtr bound = kvn::ifc::createIfc4x3Instance<IfcFaceOuterBound>(model);
    bound->setBound(loop->id());
    bound->setOrientation(true);
    IfcFacePtr face = kvn::ifc::createIfc4x3Instance<IfcFace>(model);
    face->setBounds(OdDAIObjectIds{bound->id()});
    faces.append(face->id());
  }
  IfcConnectedFaceSetPtr set = kvn::ifc::createIfc4x3Instance<IfcConnectedFaceSet>(model);
  set->setCfsFaces(faces);
  IfcFaceBasedSurfaceModelPtr surface = kvn::ifc::createIfc4x3Instance<IfcFaceBasedSurfaceModel>(model);
  surface->setFbsmFaces(OdDAIObjectIds{set->id()});
  return surface;
}

OdResult kvnIfcExportTestWall::dwgInFields(OdDbDwgFiler* pFiler)
{
  if (OdResult res = OdDbEntity::dwgInFields(pFiler))
    return res;
  if (OdResult res = kvnADbBimWall::dwgInFieldsHelper(pFiler))
    return res;
  // Read in the order dwgOutFields writes, after both bases; a field added to one must be added to
  // the other at the same place.
  m_low = pFiler->rdPoint3d();
  m_high = pFiler->rdPoint3d();
  m_givesSurface = pFiler->rdBool();
  m_bimType = pFiler->rdInt32();
  return eOk;
}

void kvnIfcExportTestWall::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  kvnADbBimWall::dwgOutFieldsHelper(pFiler);
  pFiler->wrPoint3d(m_low);
  pFiler->wrPoint3d(m_high);
  pFiler->wrBool(m_givesSurface);
  pFiler->wrInt32(m_bimType);
}
