#ifndef KVN_DB_PLACE_OBJECT_ON_SURFACE_H
#define KVN_DB_PLACE_OBJECT_ON_SURFACE_H

// A block of the content library placed on the surface below it: on the
// terrain or on an owner entity (kvnPlaceObjectManager). Its block transform
// is always computed from the placement parameters (insert point, normal,
// scale, extra angles, elevation, deepness); a transform applied from outside
// is turned back into parameters.
//
// Filed after the block reference's own fields: Int32 version (8), the rows
// of parameters(), the IFC record (version 8). Drawings without the format
// stamp put the version before the block reference's fields and have no IFC
// record.

#include "kvnSiteEntityIfcMembers.h"
#include "kvnSiteScaffold.h"
#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdGeScale3d.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIDragableEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIPickable.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnPlaceObjectManager.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteParameterTable.h"

#include <QLoggingCategory>
#include <QMap>
#include <QVariant>

#include <array>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcPlaceObjects)

// A plain point of three doubles.
struct tagT_POINT3D
{
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

inline tagT_POINT3D toTPoint(const OdGePoint3d& p) { return tagT_POINT3D{p.x, p.y, p.z}; }
inline OdGePoint3d toGePoint(const tagT_POINT3D& p) { return OdGePoint3d(p.x, p.y, p.z); }

class OdGsView;
class CObjectsLegendManager;

// The placed object's IFC identity is the site entities' record.
typedef kvnSiteEntityIfcData kvnDbPlaceObjectOnSurfaceIfcData;

class kvnDbPlaceObjectOnSurface : public OdDbBlockReference, public kvnIPickable, public kvn::IDragableEntity,
                                  public kvnIParametersEntity, public kvnIStaticRegisteredToTerrain,
                                  public kvnSiteEntityIfcMembers, public kvnSiteUnits<kvnDbPlaceObjectOnSurface>,
                                  public kvnIPlacedObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPlaceObjectOnSurface);

  static constexpr OdInt32 kVersion = 8;

  kvnDbPlaceObjectOnSurface();
  ~kvnDbPlaceObjectOnSurface() override;

  // The values a user sets on the page (and the extra deepness).
  struct Params
  {
    double elevation = 0.0;
    double deepness = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double scaleZ = 1.0;
    bool oriented = true;
    bool linked = true;
    bool constrained = true;
    double extraAngleX = 0.0;
    double extraAngleY = 0.0;
    double extraAngleZ = 0.0;
    double extraDeepness = 0.0;

    OdGeScale3d scale() const { return OdGeScale3d(scaleX, scaleY, scaleZ); }
    void setScale(const OdGeScale3d& s)
    {
      scaleX = s.sx;
      scaleY = s.sy;
      scaleZ = s.sz;
    }
  };
  // The rows in their filed order, with the insert point, the normal and the
  // owner's values, block and units filed by the record at their own rows.
  using Parameter = kvnSiteParameter<Params>;
  static const std::array<Parameter, 16>& parameters();

  // ---- parameters
  void getParams(OdGeScale3d& scale, OdString& blockName, bool& oriented, bool& linked, bool& constrained,
                 double& extraAngX, double& extraAngY, double& extraAngZ) const;
  // A block name that differs in more than letter case reloads the block.
  void setParams(const OdGeScale3d& scale, const OdString& blockName, const bool& oriented, const bool& linked,
                 const bool& constrained, const double& extraAngX, const double& extraAngY, const double& extraAngZ,
                 bool rebuild);
  // With an owner, the owner's elevation stands in for the stored one.
  void getElevation(double& elevation, double& deepness) const;
  void setElevation(double elevation, double deepness, bool rebuild);
  double getTotalDeepness() const;
  void setExtraDeepness(double value, bool force);
  void getExtraDeepness(double& value) const;
  void getInsertPoint(tagT_POINT3D& point, OdGeVector3d& normal) const;
  void getInsertPoint(tagT_POINT3D& point, OdGeVector3d& normal, OdInt64& gsMarker) const;
  void setInsertPoint(const tagT_POINT3D& point, const OdGeVector3d& normal, const OdInt64& gsMarker, bool rebuild);
  void setInsertPoint(const tagT_POINT3D& point, const OdGeVector3d& normal, bool rebuild);
  void setInsertPoint(const OdGePoint3d& point, const OdGeVector3d& normal, bool rebuild);
  void GetGsMarker(OdInt64& gsMarker) const;
  // The flags; all false for a block that reshapes the terrain.
  bool IsLinked() const;
  bool IsConstrained() const;
  bool IsOriented() const;

  // ---- values an owner keeps on its objects (1-based)
  OdInt32 userInt(int n) const;
  void setUserInt(int n, OdInt32 value);
  double userDouble(int n) const;
  void setUserDouble(int n, double value);
  // The owners' names of the same values.
  OdInt32 savedSpanIndex() const { return userInt(1); }
  void setSavedSpanIndex(OdInt32 v) { setUserInt(1, v); }
  OdInt32 savedSide() const { return userInt(2); }
  void setSavedSide(OdInt32 v) { setUserInt(2, v); }
  OdInt32 savedOnTop() const { return userInt(3); }
  void setSavedOnTop(OdInt32 v) { setUserInt(3, v); }
  double savedSpanFraction() const { return userDouble(1); }
  void setSavedSpanFraction(double v) { setUserDouble(1, v); }
  double savedOffset() const { return userDouble(2); }
  void setSavedOffset(double v) { setUserDouble(2, v); }
  double savedHeight() const { return userDouble(3); }
  void setSavedHeight(double v) { setUserDouble(3, v); }

  // ---- owner link
  void SetEntityOwner(const OdDbObjectId& ownerId);
  void ResetEntityOwner();
  void GetEntityOwner(OdDbObjectId& ownerId) const;
  OdDbObjectId ownerEntityId() const { return m_filed.ownerId; }
  bool haveOwner() const;
  void StartOwnerTransformBy();
  void EndOwnerTransformBy();
  bool isOwnerTransforming() const { return m_ownerTransform; }
  // The owner's move of a linked object: the object's own transform, called
  // between StartOwnerTransformBy and EndOwnerTransformBy.
  OdResult transformAsOwnerMoves(const OdGeMatrix3d& xform) { return subTransformBy(xform); }
  // Asks the owner to rebuild itself ("InvalidateEntity" with its reference).
  void updateOwner();
  // The object as its owner's list sees it (a linked object whose block has
  // no sub-borders moves with its owner).
  static kvnDbPlaceObjectOnSurface* of(kvnIPlacedObject* placed)
  {
    return dynamic_cast<kvnDbPlaceObjectOnSurface*>(placed);
  }
  static const kvnDbPlaceObjectOnSurface* of(const kvnIPlacedObject* placed)
  {
    return dynamic_cast<const kvnDbPlaceObjectOnSurface*>(placed);
  }
  OdDbObject* placedEntity() override { return this; }
  void placedInsertPoint(OdGePoint3d& point, OdGeVector3d& normal) const override;
  double filedDistanceAlongOwner() const override { return savedOffset(); }
  void linkToOwner(const OdDbObjectId& owner) override { SetEntityOwner(owner); }
  void unlinkFromOwner() override { ResetEntityOwner(); }
  bool movesWithOwner() const override { return IsLinked() && !blockHasSubBorders(); }
  void moveWithOwner(const OdGeMatrix3d& transform) override;

  // ---- referenced block
  OdDbObjectId getXBlockObjectId() const { return m_filed.blockRecordId; }
  const OdString& blockName() const { return m_filed.blockName; }
  // Throws OdError for a record that holds no xBlock; the object is unchanged.
  void setBlockTableRecord(OdDbObjectId blockTableRecord) override;
  void reloadXBlock();
  bool GetThumbnail(OdString& path) const;

  // ---- placement
  // The frame at a point with Z along the normal, axes scaled.
  static OdGeMatrix3d computePlacedObjectMatrix(const OdGePoint3d& point, const OdGeVector3d& normal,
                                               const OdGeScale3d& scale, bool constrained);
  // Rotation angles of a frame's normalised axes (X, Y, Z).
  static void matrixToEulerAngles(const OdGeMatrix3d& m, double& angleX, double& angleY, double& angleZ);
  void CreateXBlock(bool reload);
  void updateParamsFromTransform(const OdGeMatrix3d& transform, bool flag);
  const OdGeMatrix3d& placementMatrix() const { return m_placementMatrix; }
  bool blockHasSubBorders() const;
  // The cutting shapes of the referenced block with their world matrices.
  int GetCutFillSplineArray(OdArray<OdDbObjectId>* ids, OdArray<OdGeMatrix3d>& matrices) const;
  void ElevationChanged();
  // The surface under a screen point, the object and its block left out.
  bool pick(OdDbDatabasePtr database, const OdGePoint3d& point, OdGsView* view, OdGePoint3d& pointOnEntity,
            OdDbEntityPtr& entity, OdGeVector3d& normal, OdInt64& gsMarker) override;
  // ---- dragging
  OdGeMatrix3d updateDraggingObjectPosition(OdGePoint3d point) override;
  void dragFinished(const OdGePoint3d& point) override;
  OdGePoint3d getInsertionPoint() const override { return toGePoint(m_filed.insertPoint); }

  // ---- parameters dictionary
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  // Sets the object from a dictionary and re-places it; a library path that
  // leaves the content library imports nothing.
  void setParametersByDictionary(const QMap<QString, QVariant>& values) override;
  bool copyParametersFrom(OdDbEntity* source) override;
  // The object's block in the objects legend; nothing for an object on an owner.
  void addInLegend(CObjectsLegendManager* legend, int representation) const;
  void PointOnEntity(OdGePoint3d point, double* elevation, bool dragging);
  void PointOnEntityZUp(const OdGePoint3d& point);

  // ---- state of the placing tools
  bool isDragging() const { return m_dragging; }
  void setDragging(bool dragging) { m_dragging = dragging; }
  const kvnDbPlaceObjectOnSurfaceIfcData& ifcData() const { return *m_ifc; }

  // ---- entity overrides
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  bool isPlanar() const override { return true; }
  OdResult setBlockTransform(const OdGeMatrix3d& xform) override;

protected:
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  // The grip-data forms produce and move nothing.
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subErase(bool erasing) override;
  // A new owner enters the entity in the default IFC project's tree.
  void setOwnerId(OdDbObjectId ownerId) override;
  OdResult subClose() override;

public:
  bool areVisDataTriangulated(unsigned long) const override { return false; }
  OdGeMatrix3d getTransformation() const override { return OdGeMatrix3d::kIdentity; }
  // One building element proxy of the meshes (or else the FBX scenes) of the
  // block's navigation representation, each mesh once with all its
  // placements, named after the block. eNullObjectId for a reference to a
  // missing or erased block; eInvalidInput when the block holds meshes and
  // scenes, or neither. Nothing is written on a refusal.
  OdResult createIfcEntities(OdDAI::Model* model, kvn::ifc::Version version, unsigned long index,
                             OdDAIObjectId& context) override;

protected:

protected:
  // kvnSiteEntityIfcMembers (kvnDbPlaceObjectOnSurfaceIfc.cpp): the object draws as its block and
  // has no visualisation data of its own.
  const OdDbEntity* ifcEntity() const override { return this; }
  int ifcMeshCount() const override { return 0; }
  Texts ifcTexts() const override;
  OdString ifcTreeKey() const override { return OD_T("placeobjectonsurface"); }
  OdString ifcVisName() const override { return OD_T("PlaceObjectOnSurface"); }

private:
  OdResult readFields(OdDbDwgFiler* filer, OdInt32 version, bool withIfc);
  // The placement geometry and the owner's part, filed by hand at the table's
  // rows of the name: their layout is the record's own.
  void writeFiledByRecord(OdDbDwgFiler* filer, const char* row) const;
  void readFiledByRecord(OdDbDwgFiler* filer, OdInt32 version, bool withIfc, const char* row);
  // The owner opened in the mode as a placed-object owner, or null.
  kvnPlaceObjectManager* openOwner(OdDb::OpenMode mode, OdDbObjectPtr& holder) const;
  // Tells a listed owner of the new position (listing the object first when
  // its owner lacks it).
  void tellOwnerOfPosition(bool addWhenMissing);
  OdGeVector3d placementAxis() const;
  // After a change of the drawing's unit: its lengths converted; false when the unit is the same.
  bool convertLengthsIfUnitChanged();

  // What the object files but its units and IFC data: read into a fresh one
  // and taken over whole, so a refused record leaves the object as it was.
  struct Filed
  {
    Params params;
    OdInt32 userInt[3] = {0, 0, 0};
    double userDouble[3] = {0.0, 0.0, 0.0};
    tagT_POINT3D insertPoint;
    OdGeVector3d normal = OdGeVector3d::kZAxis;
    OdInt64 ownerGsMarker = 0;
    OdDbObjectId ownerId;
    OdString blockName;
    OdDbObjectId blockRecordId;
  };
  Filed m_filed;
  mutable OdInt32 m_subBorderCount = -1;
  OdGeMatrix3d m_placementMatrix;
  bool m_ownerTransform = false;
  bool m_dragging = false;
  std::shared_ptr<kvnSiteEntityIfcData> m_ifc;
  mutable QMap<QString, QVariant> m_parametersDictionary;
};
typedef OdSmartPtr<kvnDbPlaceObjectOnSurface> kvnDbPlaceObjectOnSurfacePtr;

#endif
