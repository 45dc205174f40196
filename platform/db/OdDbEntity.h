#ifndef OD_DB_ENTITY_H
#define OD_DB_ENTITY_H

// The base of every graphical object: the common properties (colour, layer,
// linetype and its scale, lineweight, transparency, plot style, material,
// visibility, shadows), filed by dwgOutFields/dwgInFields and written as the
// "AcDbEntity" DXF section (8 layer, 6 linetype, 62/420/430 colour, 370
// lineweight, 440 transparency, 48 linetype scale, 60 visibility, 347
// material, 380/390 plot style, 284 shadows).
//
// The public operations (transformBy, getGeomExtents, explode, getGripPoints,
// getOsnapPoints, ...) call the protected sub* virtuals that classes
// override. The defaults: subTransformBy eNotApplicable, subGetGeomExtents
// of what it draws (none: eInvalidExtents), subExplode eNotApplicable, grips
// and osnaps eNotImplemented (the grip-data forms too, so callers fall back
// to the point forms), stretch points = grip points.
#include "OdCmColor.h"
#include "OdDbObject.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3dArray.h"
#include "OdSharedPtr.h"

class OdDbBlockTableRecord;
class OdDbFullSubentPath;
class OdDbGripData;
class OdGePlane;
class OdGiMapper;
class OdDbEntity;
typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;
typedef OdArray<OdRxObjectPtr> OdRxObjectPtrArray;
typedef OdIntPtr OdGsMarker;
typedef OdArray<OdGsMarker, OdMemoryAllocator<OdGsMarker>> OdGsMarkerArray;
typedef OdArray<OdDbFullSubentPath> OdDbFullSubentPathArray;
typedef OdSharedPtr<OdDbGripData> OdDbGripDataPtr;
typedef OdArray<OdDbGripDataPtr> OdDbGripDataPtrArray;
typedef OdArray<void*, OdMemoryAllocator<void*>> OdDbVoidPtrArray;

class OdDbEntity : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbEntity);

  // The block table record that owns the entity (null when in none).
  OdDbObjectId blockId() const;

  // Colour. The name of a book colour is kept with the colour.
  virtual OdCmColor color() const;
  virtual OdResult setColor(const OdCmColor& color, bool doSubents = true);
  virtual OdUInt16 colorIndex() const;
  virtual OdResult setColorIndex(OdUInt16 colorIndex, bool doSubents = true);
  virtual OdCmEntityColor entityColor() const;
  // A colour given by a colour object (a book colour); sets the colour it names.
  virtual OdResult setColorId(OdDbObjectId colorId, bool doSubents = true);
  OdDbObjectId colorId() const;

  // Layer: by name (looked up in the layer table; eKeyNotFound when missing,
  // eInvalidLayer for a hidden one unless allowed) or by id.
  OdString layer() const;
  OdDbObjectId layerId() const;
  virtual OdResult setLayer(const OdString& layerName, bool doSubents = true, bool allowHiddenLayer = false);
  virtual OdResult setLayer(OdDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false);

  // Linetype ("ByLayer", "ByBlock", "Continuous", ...), same rules as the layer.
  OdString linetype() const;
  OdDbObjectId linetypeId() const;
  virtual OdResult setLinetype(const OdString& linetypeName, bool doSubents = true);
  virtual OdResult setLinetype(OdDbObjectId linetypeId, bool doSubents = true);
  double linetypeScale() const;
  virtual OdResult setLinetypeScale(double linetypeScale, bool doSubents = true);

  OdDb::LineWeight lineWeight() const;
  virtual OdResult setLineWeight(OdDb::LineWeight lineWeight, bool doSubents = true);

  OdCmTransparency transparency() const;
  virtual OdResult setTransparency(const OdCmTransparency& transparency, bool doSubents = true);

  // Plot style: "ByLayer", "ByBlock" or a name of the plot style name dictionary.
  OdString plotStyleName() const;
  OdDb::PlotStyleNameType getPlotStyleNameId(OdDbObjectId& id) const;
  virtual OdResult setPlotStyleName(const OdString& plotStyleName, bool doSubents = true);
  virtual OdResult setPlotStyleName(OdDb::PlotStyleNameType nameType, OdDbObjectId newId = OdDbObjectId::kNull,
                                    bool doSubents = true);

  // Material: "ByLayer", "ByBlock", "Global" or a name of the material dictionary.
  OdDbObjectId materialId() const;
  OdString material() const;
  virtual OdResult setMaterial(const OdString& materialName, bool doSubents = true);
  virtual OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true);
  // The mapper is not kept until the graphics layer brings it.
  virtual OdResult setMaterialMapper(const OdGiMapper* pMapper, bool doSubents = true);
  virtual const OdGiMapper* materialMapper() const;

  OdDb::Visibility visibility() const;
  virtual OdResult setVisibility(OdDb::Visibility visibility, bool doSubents = true);
  // A visibility for the time of an operation (a drag): honoured by drawing
  // and picking, never filed, copied or undone. Setting it needs the entity
  // open for write, so the graphics hear of it when it closes.
  OdDb::Visibility tempVisibility() const;
  OdResult setTempVisibility(OdDb::Visibility visibility);

  bool castShadows() const;
  virtual void setCastShadows(bool castShadows);
  bool receiveShadows() const;
  virtual void setReceiveShadows(bool receiveShadows);
  OdDb::ShadowFlags shadowFlags() const;
  void setShadowFlags(OdDb::ShadowFlags flags);

  // Colour, layer, linetype and scale, lineweight, transparency, plot style,
  // material, visibility and shadows of another entity.
  virtual void setPropertiesFrom(const OdDbEntity* pEntity, bool doSubents = true);

  // The database's current layer (CLAYER), linetype (CELTYPE), colour
  // (CECOLOR), linetype scale (CELTSCALE), lineweight (CELWEIGHT), plot style
  // (CPLOTSTYLE), material (CMATERIAL) and transparency; pDb null: the
  // entity's own database (nothing when it has none).
  void setDatabaseDefaults(OdDbDatabase* pDb = nullptr, bool doSubents = false);
  // Those defaults of pDb worked out once, for many new entities of it.
  struct DatabaseDefaults
  {
    OdCmColor color;
    OdCmTransparency transparency;
    OdDbObjectId layer, linetype, material;
    double linetypeScale;
    OdInt16 lineWeight;
  };
  static DatabaseDefaults databaseDefaults(OdDbDatabase* pDb);
  // What setDatabaseDefaults(pDb) does with these (databaseDefaults(pDb),
  // perhaps on another layer).
  void setDatabaseDefaults(const DatabaseDefaults& defaults, OdDbDatabase* pDb);

  // Geometry.
  OdResult transformBy(const OdGeMatrix3d& xform);
  // A transformed clone (the entity stays as it is).
  OdResult getTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const;
  OdResult getGeomExtents(OdGeExtents3d& extents) const;
  OdResult explode(OdRxObjectPtrArray& entitySet) const;
  OdResult explodeGeometry(OdRxObjectPtrArray& entitySet) const;
  // Explodes and appends the pieces to pBlockRecord (ids receive their ids),
  // then erases this entity when it is in a database. Entities that are
  // made of other entities of the drawing answer in their own way.
  virtual OdResult explodeToBlock(OdDbBlockTableRecord* pBlockRecord, OdDbObjectIdArray* pIds = nullptr);
  OdResult intersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, OdGePoint3dArray& points,
                         OdGsMarker thisGsMarker = 0, OdGsMarker otherGsMarker = 0) const;
  OdResult intersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, const OdGePlane& projPlane,
                         OdGePoint3dArray& points, OdGsMarker thisGsMarker = 0,
                         OdGsMarker otherGsMarker = 0) const;
  virtual bool isPlanar() const;
  // Default: eNotApplicable with planarity kNonPlanar.
  virtual OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const;

  // Grips, stretch points and object snaps.
  OdResult getGripPoints(OdGePoint3dArray& gripPoints) const;
  OdResult getGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                         const OdGeVector3d& curViewDir, const int bitFlags) const;
  OdResult moveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset);
  OdResult moveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags);
  OdResult getStretchPoints(OdGePoint3dArray& stretchPoints) const;
  OdResult moveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset);
  OdResult getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                          OdGePoint3dArray& snapPoints) const;
  OdResult getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                          OdGePoint3dArray& snapPoints, const OdGeMatrix3d& insertionMat) const;
  bool isContentSnappable() const;
  OdResult getGripPointsAtSubentPath(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& grips,
                                     const double curViewUnitSize, const int gripSize,
                                     const OdGeVector3d& curViewDir, const OdUInt32 bitflags) const;
  OdResult moveGripPointsAtSubentPaths(const OdDbFullSubentPathArray& paths, const OdDbVoidPtrArray& gripAppData,
                                       const OdGeVector3d& offset, const OdUInt32 bitflags);
  void gripStatus(const OdDb::GripStat status);
  void subentGripStatus(OdDb::GripStat status, const OdDbFullSubentPath& subentity);
  void dragStatus(const OdDb::DragStat status);
  bool cloneMeForDragging();
  bool hideMeForDragging() const;

  // Sub-entities.
  OdResult getSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                    const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                    const OdDbObjectIdArray* pEntAndInsertStack = nullptr) const;
  OdResult getGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const;
  OdDbEntityPtr subentPtr(const OdDbFullSubentPath& path) const;
  OdResult transformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform);
  OdResult getSubentClassId(const OdDbFullSubentPath& path, void* clsId) const;
  OdResult getSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const;
  void highlight(bool bDoIt = true, const OdDbFullSubentPath* pSubId = nullptr, bool highlightAll = false) const;

  // Marks the graphics out of date (tells the reactors modifiedGraphics at close).
  void recordGraphicsModified(bool setModified = true);

  // Drawing is not editing: what an entity writes while it draws (its
  // display state) records no undo and leaves the drawing unmodified, and
  // the database answers isDrawing() meanwhile (see OdDbDrawingScope).
  bool worldDraw(OdGiWorldDraw* pWd) const override;
  void viewportDraw(OdGiViewportDraw* pVd) const override;

  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  // The platform's own entity classes draw from their data and the records
  // they name only; those a module registers say so themselves.
  bool subIsSafeOffGuiThread() const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;

  ODDB_DECLARE_FILING_OVERRIDES;
  // The object behaviour; a primary clone owned by a block record is also
  // appended to the record's entities.
  void appendToOwner(OdDbIdPair& idPair, OdDbObject* pOwner, OdDbIdMapping& idMap) override;

protected:
  OdDbEntity();

  virtual void subSetDatabaseDefaults(OdDbDatabase* pDb);
  virtual OdResult subTransformBy(const OdGeMatrix3d& xform);
  virtual OdResult subGetTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const;
  virtual OdResult subGetGeomExtents(OdGeExtents3d& extents) const;
  virtual OdResult subExplode(OdRxObjectPtrArray& entitySet) const;
  virtual OdResult subExplodeGeometry(OdRxObjectPtrArray& entitySet) const;
  virtual OdResult subIntersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, OdGePoint3dArray& points,
                                    OdGsMarker thisGsMarker = 0, OdGsMarker otherGsMarker = 0) const;
  virtual OdResult subIntersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, const OdGePlane& projPlane,
                                    OdGePoint3dArray& points, OdGsMarker thisGsMarker = 0,
                                    OdGsMarker otherGsMarker = 0) const;
  virtual OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const;
  virtual OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                                    const OdGeVector3d& curViewDir, const int bitFlags) const;
  virtual OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset);
  virtual OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags);
  virtual OdResult subGetStretchPoints(OdGePoint3dArray& stretchPoints) const;
  virtual OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset);
  virtual OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                     const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                     const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints) const;
  // Default: the form without the insertion matrix.
  virtual OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                     const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                     const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints,
                                     const OdGeMatrix3d& insertionMat) const;
  virtual bool subIsContentSnappable() const;
  virtual OdResult subGetGripPointsAtSubentPath(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& grips,
                                                const double curViewUnitSize, const int gripSize,
                                                const OdGeVector3d& curViewDir, const OdUInt32 bitflags) const;
  virtual OdResult subMoveGripPointsAtSubentPaths(const OdDbFullSubentPathArray& paths,
                                                  const OdDbVoidPtrArray& gripAppData,
                                                  const OdGeVector3d& offset, const OdUInt32 bitflags);
  virtual void subGripStatus(const OdDb::GripStat status);
  virtual void subSubentGripStatus(OdDb::GripStat /*status*/, const OdDbFullSubentPath& /*subentity*/) {}
  virtual void subDragStatus(const OdDb::DragStat status);
  virtual bool subCloneMeForDragging();
  virtual bool subHideMeForDragging() const;
  virtual OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark,
                                               const OdGePoint3d& pickPoint, const OdGeMatrix3d& viewXform,
                                               OdDbFullSubentPathArray& subentPaths,
                                               const OdDbObjectIdArray* pEntAndInsertStack = nullptr) const;
  virtual OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const;
  virtual OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const;
  virtual OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform);
  virtual OdResult subGetSubentClassId(const OdDbFullSubentPath& path, void* clsId) const;
  virtual OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const;
  virtual void subHighlight(bool bDoIt = true, const OdDbFullSubentPath* pSubId = nullptr,
                            bool highlightAll = false) const;

  // Takes back the colour and visibility changes the entity records itself.
  OdResult applyPartialUndo(OdDbDwgFiler* pFiler, OdRxClass* pClass) override;

  // Entities append to the block record that is the owner of the clone.
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const override;

private:
  friend class OdDbEntityImpl;
  // The colour with its names, or without names, and its kept index.
  void setColorFields(const OdCmEntityColor& color, bool named, const OdString& colorName, const OdString& bookName,
                      OdUInt8 keptIndex);
  void takeDatabaseDefaults(const DatabaseDefaults& defaults, OdDbDatabase* pDb);
  OdCmEntityColor m_color;
  OdCmTransparency m_transparency;
  OdDbStub* m_pLayer;
  OdDbStub* m_pLinetype;
  OdDbStub* m_pMaterial;
  double m_linetypeScale;
  OdInt16 m_lineWeight;
  OdUInt8 m_visibility;
  OdUInt8 m_entFlags;   // shadows, plot style kind, book colour present, kept index present
  OdUInt8 m_tempVisibility = OdDb::kVisible;
  OdUInt8 m_keptColorIndex = 0;  // the file's index beside a true colour (OdCmColor::keptIndex)
};

// The overrides of an entity with geometry of its own: it draws itself,
// takes a transform and reports its extents.
#define ODDB_ENTITY_GEOMETRY_OVERRIDES                                                             \
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;                                            \
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;                                     \
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override

// Grip points as a point array; the grip-data overloads stay visible.
#define ODDB_ENTITY_GRIP_POINT_OVERRIDES                                                           \
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;                          \
  using OdDbEntity::subGetGripPoints

// Grips moved by index; the grip-data overload stays visible.
#define ODDB_ENTITY_MOVE_GRIP_OVERRIDES                                                            \
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;    \
  using OdDbEntity::subMoveGripPointsAt

// Object snap points; the overload with an insert matrix stays visible.
#define ODDB_ENTITY_OSNAP_OVERRIDES                                                                \
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint, \
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,        \
                             OdGePoint3dArray& snapPoints) const override;                         \
  using OdDbEntity::subGetOsnapPoints

// An entity that always lies in a plane (getPlane says which).
#define ODDB_PLANAR_OVERRIDES                                                                      \
  bool isPlanar() const override { return true; }                                                  \
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override

// The thickness along the normal, and the normal (its OCS) of a planar entity.
#define ODDB_THICKNESS_NORMAL_ACCESSORS                                                            \
  double thickness() const;                                                                        \
  void setThickness(double thickness);                                                             \
  OdGeVector3d normal() const;                                                                     \
  void setNormal(const OdGeVector3d& normal)

// Shows a highlight in the graphics model of the top object's cache (the
// graphics bridge installs it with its database link); without one,
// highlighting an entity changes nothing on screen.
typedef void (*OdDbHighlightShower)(OdDbStub* topId, OdGsCache* pTopCache, bool bDoIt);
void odDbSetHighlightShower(OdDbHighlightShower shower);

#endif
