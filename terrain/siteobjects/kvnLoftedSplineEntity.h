#ifndef KVN_LOFTED_SPLINE_ENTITY_H
#define KVN_LOFTED_SPLINE_ENTITY_H

// What the site objects lofted along their spline (curb, hedge) share, as the
// base of the entity class Entity: the rebuild switch, the spline's NURBS data
// that tells a changed spline, the build of the body (the loft along the path
// draped on the terrain, its meshes and its row, taken over only on success),
// drawing and its extents, picking and sub-entities by marker, parameter copies with their
// units, copies into other drawings and the filing of the shared fields.
//
// Entity derives from this and from kvnSiteMeshes, kvnSiteBom and
// kvnSiteUnits; it has a parameter record m_params with convertUnits and
// validate (this a friend), a kVersion, and gives its build, its fields and
// its part of the filing through the hooks below.
#include "CModifySplineInterface.h"
#include "kvnSiteBuildHold.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbSubentPath.h"
#include "OdGiWorldDraw.h"
#include "ThruSectionsAlgo.h"
#include "kvnBorderReactorPause.h"
#include "kvnSiteBuildFlag.h"
#include "kvnCloneIntoOtherDrawing.h"
#include "kvnDbBorder.h"
#include "kvnSiteUpdateList.h"
#include "kvnLogElapsed.h"
#include "kvnOCTools.h"
#include "kvnDbPolyMesh.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteBuildSupport.h"
#include "kvnSiteMaterialsStart.h"
#include "kvnSiteObjectPath.h"
#include "kvnSiteParameterTable.h"
#include "kvnSiteScaffold.h"
#include "kvnSiteSplineSnapshot.h"
#include "kvnTerrainParents.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <Standard_Failure.hxx>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

// The material manager, meshes, unit and bill of materials of a record being
// read, taken over by the entity only when the whole record read.
struct kvnLoftedSplineFields
{
  explicit kvnLoftedSplineFields(OdDbDatabase* db) : meshes(db) {}
  std::shared_ptr<kvnOCMaterialManager> materials;
  CEntityMeshManager meshes;
  kvnFieldEntityUnitTransform units;
  CBillOfMaterials bom;
};

template <class Entity>
class kvnLoftedSplineEntity : public kvnTerrainXSplineParent, public kvnSitePrevSplineOf<Entity>
{
public:
  kvnLoftedSplineEntity() { setModifyInterface(&m_modifyInterface); }
  ~kvnLoftedSplineEntity() override { setModifyInterface(nullptr); }

  void disableRebuild() { m_rebuildDisabled = true; }
  void enabledRebuild() { m_rebuildDisabled = false; }
  bool isRebuildDisabled() const { return m_rebuildDisabled; }

  // The cached properties follow the entity's; a changed spline builds the body again.
  void updateModifiedEntity()
  {
    assertWriteEnabled();
    kvnSiteAccess::meshes(self()).setOdCadProperty(this);
    if (this->m_prevSpline.differs(this))
    {
      this->refreshSplinePrevParams();
      buildLoftedBody();
    }
  }

  // The path the body is lofted along: the spline draped on the drawing's terrain
  // and thinned; false without a terrain.
  bool get3dSpline(const Handle(Geom_BSplineCurve)& curve, TPolyline& path) const
  {
    assertReadEnabled();
    return kvn::siteobjects::terrainPath(database(), curve, path);
  }

  OdResult getPlane(OdGePlane&, OdDb::Planarity& planarity) const override
  {
    return kvnSiteNonPlanar(*this, planarity);
  }

  OdResult dwgInFields(OdDbDwgFiler* filer) override
  {
    assertWriteEnabled();
    const OdResult base = kvnTerrainXSplineParent::dwgInFields(filer);
    if (base != eOk)
      return base;
    OdInt32 version = 0;
    try
    {
      version = filer->rdInt32();
    }
    catch (const OdError& e)
    {
      return e.code();
    }
    // A record newer than this reader is refused whole rather than misread.
    if (version > Entity::kVersion || version < 1)
      return eInvalidFileVersion;
    // A spline that makes no curve refuses the record before anything of it is taken.
    OdResult res = this->m_prevSpline.takeRead(this);
    if (res == eOk)
      res = readLoftedFields(filer, version);
    setModifyInterface(&m_modifyInterface);
    return res;
  }

protected:
  // The parameters of another entity of the class, in this one's unit and held
  // to the record's limits, with the materials they name.
  bool copyLoftedParameters(OdDbEntity* other)
  {
    const Entity* source = Entity::cast(other).get();
    if (!source)
      return false;
    assertWriteEnabled();
    Entity& me = self();
    auto p = source->m_params;
    kvnFieldEntityUnitTransform units;
    if (kvnCopiedLengthUnits(database(), kvnSiteAccess::units(*source), kvnSiteAccess::units(me), units))
      p.convertUnits(units);
    p.validate(database());
    me.m_params = p;
    std::shared_ptr<kvnOCMaterialManager>& materials = kvnSiteAccess::materials(me);
    if (!materials)
    {
      materials = Entity::createMaterialManager(database());
      kvnSiteAccess::materialTab(me).setMaterialManager(materials, objectId());
    }
    kvn::siteobjects::copyMissingMaterials(kvnSiteAccess::materials(*source).get(), materials.get(), database());
    return true;
  }

  // The entity's build (its BuildCurb, BuildHedge).
  virtual void buildLoftedBody() = 0;
  // The entity's fields after the spline's and the version.
  virtual OdResult readLoftedFields(OdDbDwgFiler* filer, OdInt32 version) = 0;

  // The build of the body along the spline's path with the loft settings of
  // Entity::setUpLoft: the meshes and the row of the length on the terrain are
  // taken over only on success, path is the path built along. A build inside a
  // build does nothing; a failed one keeps the previous body and prints
  // failure (%1 the reason). logName names the times logged, pauseName the
  // border's suspension.
  bool buildLofted(const OdString& pauseName, const QString& logName, const QString& failure, TPolyline& path)
  {
    assertWriteEnabled();
    if (!kvnSiteBuildHold::mayBuild(this) || !kvnSiteBeginBuild(m_rebuildDisabled, false))
      return false;
    Entity& me = self();
    OdDbDatabase* db = database();
    kvnStartSiteMaterials(me, logName);
    std::shared_ptr<kvnOCMaterialManager>& materials = kvnSiteAccess::materials(me);
    kvnSiteBuildPause pause(db, pauseName);
    // The suspensions end on every way out, the flag before the pause.
    kvnSiteBuildRelease release{m_rebuildDisabled};
    QElapsedTimer timer;
    timer.start();

    // Built into scratch copies, taken over only on success.
    CEntityMeshManager meshes(db);
    CBillOfMaterials bom;
    bom.setPrefix(kvnSiteAccess::bom(me).getPrefix());
    QString why;
    const bool built = kvnSiteGeometryStage(
      [&] {
        this->refreshSplinePrevParams();
        Handle(Geom_BSplineCurve) curve = kvnOCTools::ocConvertCurve(this, false);
        if (curve.IsNull())
          throw OdError(eInvalidInput, OD_T("the spline cannot be converted"));
        if (!get3dSpline(curve, path) && !kvn::siteobjects::splinePath(curve, path))
          throw OdError(eInvalidInput, OD_T("the spline gives no path"));
        path.assignStations(0.0);
        // Lofted and meshed about the path's start (the modeller's tolerances are absolute), then moved back.
        const OdGeVector3d shift = kvn::siteobjects::localShift(db, path);
        kvn::siteobjects::movePath(path, -shift);
        ThruSectionsAlgo loft(path);
        me.setUpLoft(loft);
        if (!loft.build() || loft.pieceCount() <= 0)
          throw OdError(eInvalidInput, OD_T("the loft failed"));
        if (!meshes.addThruSectionsMesh(loft, materials, 0,
                                        kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.03), 0.52, false,
                                        false, 0.0, 0.0, 50, 80.0))
          throw OdError(eInvalidInput, OD_T("the loft could not be meshed"));
        kvn::siteobjects::movePath(path, shift);
        if (!shift.isZeroLength())
          meshes.subTransformBy(OdGeMatrix3d::translation(shift));
        static const kvnSiteBomRow rows[] = {{QT_TRANSLATE_NOOP("QObject", "Length on terrain"), kBomLength}};
        kvnAddBomRows(bom, rows, {path.length()});
      },
      why);
    if (!built)
    {
      kvn::siteobjects::printLine(failure.arg(why));
      return false;
    }
    kvnTakeBuiltBody(me, meshes, bom, db);
    tookBuiltBody(path);
    kvnSiteAccess::meshes(me).setOdCadProperty(this);
    kvnRefreshPaletteWhenSelected(this);
    logElapsed(logName, int(timer.elapsed()));
    return true;
  }
  // After a build took its body over, before the palette is refreshed.
  virtual void tookBuiltBody(const TPolyline&) {}

  // True when the marker picks a mesh of the body's slot (0).
  bool isBodyMarker(OdGsMarker marker) const
  {
    kvnDbPolyMeshPtr mesh;
    int slot = -1;
    return kvnSiteAccess::meshes(self()).findMeshByMarker(marker, mesh, slot) && slot == 0;
  }

  // The shared fields in their filed order: the material manager, the meshes,
  // the unit and the bill of materials.
  void dwgOutLoftedFields(OdDbDwgFiler* filer) const
  {
    const Entity& me = self();
    kvnDwgOutMaterialManager(filer, kvnSiteAccess::materials(me));
    kvnSiteAccess::meshes(me).dwgOutFields(filer);
    kvnSiteAccess::units(me).dwgOutFields(filer);
    kvnSiteAccess::bom(me).dwgOutFields(filer);
  }
  // Reads them into fields (the unit starting from the entity's); throws what the filer throws.
  OdResult dwgInLoftedFields(OdDbDwgFiler* filer, kvnLoftedSplineFields& fields) const
  {
    const Entity& me = self();
    fields.units = kvnSiteAccess::units(me);
    fields.bom.setPrefix(kvnSiteAccess::bom(me).getPrefix());
    if (filer->rdBool())
    {
      fields.materials = std::make_shared<kvnOCMaterialManager>();
      if (!fields.materials->dwgInFields(filer))
        return eInvalidInput;
    }
    if (!fields.meshes.dwgInFields(filer))
      return eInvalidInput;
    if (!fields.units.dwgInFields(filer))
      return eInvalidInput;
    return fields.bom.dwgInFields(filer);
  }
  void takeLoftedFields(kvnLoftedSplineFields& fields)
  {
    Entity& me = self();
    kvnSiteAccess::materials(me) = fields.materials;
    if (fields.materials)
      kvnSiteAccess::materialTab(me).setMaterialManager(fields.materials, objectId());
    kvnSiteAccess::meshes(me) = fields.meshes;
    kvnSiteAccess::units(me) = fields.units;
    kvnSiteAccess::bom(me) = fields.bom;
  }

  // The parameters dictionary: "EntityType" the type, then the table's published rows.
  template <class Params, class Table>
  const QMap<QString, QVariant>& parametersDictionary(const QString& type, const Params& p, const Table& table) const
  {
    assertReadEnabled();
    m_parametersDictionary.clear();
    m_parametersDictionary.insert(QStringLiteral("EntityType"), type);
    kvnPutParameters(m_parametersDictionary, p, table);
    return m_parametersDictionary;
  }

  bool subWorldDraw(OdGiWorldDraw* draw) const override
  {
    assertReadEnabled();
    const CEntityMeshManager& meshes = kvnSiteAccess::meshes(self());
    for (int i = 0; i < meshes.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      if (meshes.getMeshAt(i, mesh) && !mesh.isNull())
        draw->geometry().draw(mesh.get());
    }
    return kvnTerrainXSplineParent::subWorldDraw(draw);
  }
  // What it draws: the spline and the body's meshes.
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override
  {
    assertReadEnabled();
    OdGeExtents3d spline;
    const OdResult res = kvnTerrainXSplineParent::subGetGeomExtents(spline);
    return kvnSiteAccess::meshes(self()).withDrawnMeshes(res, spline, extents);
  }

  OdResult subClose() override
  {
    const OdResult res = kvnTerrainXSplineParent::subClose();
    OdDbDatabase* db = database();
    closing(db);
    if (isModified() && isWriteEnabled() && db && !db->isDatabaseLoading() && !isUndoing() &&
        !isOdDbObjectIdsInFlux())
      updateModifiedEntity();
    return res;
  }
  // On every close, after the spline's own.
  virtual void closing(OdDbDatabase*) {}

  OdResult subErase(bool erasing) override
  {
    const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
    if (res != eOk)
      return res;
    // The base erase decides; the update list lets go of an erased entity.
    setModifyInterface(erasing ? nullptr : &m_modifyInterface);
    kvnSiteUpdateListFollowsErase<kvnDbBorder>(*this, erasing);
    return eOk;
  }

  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override
  {
    OdDbObjectPtr copy;
    if (!kvnCloneIntoOtherDrawing(&self(), idMap, owner, primary, copy, [&](Entity& c) {
          kvnSiteAccess::meshes(c).SetDataBase(c.database());
          if (const std::shared_ptr<kvnOCMaterialManager>& materials = kvnSiteAccess::materials(c))
            materials->remapMaterialIds(idMap, primary);
        }))
      return OdDbEntity::subWblockClone(idMap, owner, primary);
    return copy;
  }

  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark, const OdGePoint3d&, const OdGeMatrix3d&,
                                       OdDbFullSubentPathArray& subentPaths, const OdDbObjectIdArray*) const override
  {
    subentPaths.append(OdDbFullSubentPath(objectId(), OdDb::kClassSubentType, gsMark));
    return eOk;
  }
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const override
  {
    assertReadEnabled();
    return eOk;
  }
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override
  {
    kvnDbPolyMeshPtr mesh;
    int slot = 0;
    if (!kvnSiteAccess::meshes(self()).findMeshByMarker(path.subentId().index(), mesh, slot) || mesh.isNull())
      return OdDbEntityPtr();
    return mesh->subentPtr(path);
  }

  bool m_rebuildDisabled = false;
  CModifySplineInterface m_modifyInterface;
  mutable QMap<QString, QVariant> m_parametersDictionary;

private:
  Entity& self() { return static_cast<Entity&>(*this); }
  const Entity& self() const { return static_cast<const Entity&>(*this); }
};

#endif
