#ifndef KVN_PARAMETRIC_SOLID_H
#define KVN_PARAMETRIC_SOLID_H

// The frame of the parametric solids: a few numbers and a placement, built
// into textured meshes in the solid's own frame (base at the origin, axis +Z)
// and moved into the drawing by the placement, so moving or turning a solid
// moves its meshes without a rebuild. Meshes and materials are filed with the
// solid: opening a drawing builds nothing.
//
// Filed record (after the base's): Int32 version (5), the numbers (Doubles, a
// count as Int16), the placement block, the mesh cache, Bool has material
// slots (and the slots), the unit transform, the IFC block (Int32 0x1A60E636,
// Strings GUID, name, description, object type, tag). Versions 0 and 1 carry
// a Double before and three after the numbers, up to 3 the legacy placement,
// from 3 the unit transform, from 5 the IFC block. Drawings without the format
// stamp are read by the frozen reader: version word before the base record,
// the legacy placement, no IFC block.
//
// A solid names its numbers in a table and gives its shape in buildShape; the
// members in which solids differ are the hooks under "Departures".
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIOcSolid.h"
#include "kvnIPickable.h"
#include "kvnSiteEntityIfcMembers.h"
#include "kvnSiteScaffold.h"
#include "kvnDbXSpline.h"

#include "OdDAI.h"
#include "OdDbEntity.h"
#include "OdError.h"
#include "OdString.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class kvnOCMaterialManager;
class kvnOCTextureManager;

// The IFC identity and texts of a solid.
struct kvnSolidIfcData
{
  // The solid's fixed texts; the GUID stays empty until the solid gives one.
  kvnSolidIfcData(const OdString& name, const OdString& objectType, const OdString& tag);

  OdDAI::CompressedGUID guid;
  OdString name;
  OdString description;
  OdString objectType;
  OdString tag;
};

// One number of a solid, in filing and setParams order.
struct kvnSolidParameter
{
  enum Kind
  {
    // A length in drawing units: scaled by transforms, converted with the unit.
    Length,
    // A count, filed as Int16 and read back only within [minimum, maximum].
    Count,
    // An angle in radians: neither scaled nor converted.
    Angle,
  };
  // The page row and its display text.
  const OdChar* row;
  const char* display;
  double initial;
  // setParams raises a value below minimum (or no number) to it when the
  // solid has one; a count above maximum is lowered to it.
  bool limited;
  double minimum;
  Kind kind = Length;
  double maximum = 0.0;
};

// The numbers of a solid, reached without its class: the pages and the
// commands of every solid work through this.
class kvnISolidParameters
{
public:
  virtual ~kvnISolidParameters() = default;
  virtual const std::vector<kvnSolidParameter>& parameterTable() const = 0;
  virtual std::vector<double> parameterValues() const = 0;
  // Stores the values (limits applied); build rebuilds the meshes.
  virtual void setParameterValues(const std::vector<double>& values, bool build) = 0;
  virtual kvnIOcSolid& solidPart() = 0;
};

// The mesher's settings of a solid; the linear deflection in metres, taken
// into the drawing's unit at each build.
struct kvnSolidMeshSettings
{
  double linearMetres;
  double angular;
  double creaseAngle;
  // Back faces duplicated: the sheet of an open profile.
  bool twoSided = false;
};

template <class TBase>
class kvnParametricSolid : public TBase,
                           public kvnIOcSolid,
                           public kvnIPickable,
                           public kvnSiteEntityIfcMembers,
                           public kvnISolidParameters,
                           public kvnSiteUnitsOf<kvnParametricSolid<TBase>>
{
public:
  static constexpr OdInt32 kCurrentVersion = 5;
  static constexpr OdInt32 kIfcBlockVersion = 0x1A60E636;

  // Rebuilds the meshes from the numbers. Numbers that give no solid leave
  // the solid without meshes; a shape the modeller refuses keeps the meshes
  // of the last build. Either is said once on the console.
  void Build(bool force);
  bool isBuilt() const { return m_built; }
  // At close after an edit: the meshes take the entity's display properties.
  virtual void updateModifiedEntity();

  const kvnSolidIfcData& ifcData() const { return *m_pIfcData; }
  const kvnFieldEntityUnitTransform& units() const { return m_units; }

  // kvnISolidParameters
  const std::vector<kvnSolidParameter>& parameterTable() const override { return table(); }
  std::vector<double> parameterValues() const override;
  void setParameterValues(const std::vector<double>& values, bool build) override;
  kvnIOcSolid& solidPart() override { return *this; }

  // kvnIOcSolid
  void solidGraphicsModified() override;
  void solidTransformBy(const OdGeMatrix3d& xform) override;
  void TransformAll(const OdGeMatrix3d& xform) override;
  OdDbDatabase* getDatabase() const override;

  // kvnIPickable
  OdResult rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index, OdGePoint3d& point,
                        OdGeVector3d* normal) const override;
  OdResult dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                       const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const override;

  // The base's entity members; the snap query answers through the mix-in's.
  using TBase::getOsnapPoints;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override;
  OdResult setMaterial(const OdString& materialName, bool doSubents = true) override;
  // A new owner enters the solid in the default IFC project's tree.
  void setOwnerId(OdDbObjectId ownerId) override;

protected:
  // What the solid is.
  struct Traits
  {
    // "Cone": the name in messages, timings and the IFC items.
    const char* name;
    // "kvnDbCone::Build": the caller the border's reactor is suspended for.
    const wchar_t* buildCaller;
    // "cone": the key of the IFC project tree.
    const OdChar* treeKey;
  };
  // The numbers start at the table's initial values; the table lives as long
  // as the kind.
  kvnParametricSolid(const Traits& traits, const kvnSolidIfcData& ifc, const std::vector<kvnSolidParameter>& table);

  const Traits& traits() const { return m_traits; }
  const std::vector<kvnSolidParameter>& table() const { return *m_table; }
  virtual std::shared_ptr<kvnOCMaterialManager> newMaterialManager(OdDbDatabase* pDb) const = 0;
  virtual kvnSolidMeshSettings meshSettings() const = 0;
  // The shape in the solid's frame into the texture manager: the solid, its
  // face groups, texture spaces and slots. False when the modeller gives none.
  virtual bool buildShape(kvnOCTextureManager& textures) const = 0;
  // buildShape for a solid whose local frame follows its geometry: it may move
  // the origin of placement (a copy, taken over when the build succeeds).
  virtual bool buildPlacedShape(kvnOCTextureManager& textures, OdGeMatrix3d& placement) const
  {
    (void)placement;
    return buildShape(textures);
  }
  // Whether the numbers describe a solid: by default every length above the
  // modeller's confusion and every number finite.
  virtual bool sized() const;

  // Departures. The cone answers each the other way round from the default.
  // An undone erase goes back into the IFC project when the solid closes
  // (default: an unerase puts it back instead).
  virtual bool reappendsOnUndo() const { return false; }
  // The material setters need write access (the cone reads).
  virtual bool materialNeedsWrite() const { return true; }
  // Write access where materialNeedsWrite says so, read access otherwise.
  void assertMaterialAccess()
  {
    if (materialNeedsWrite())
      this->assertWriteEnabled();
    else
      this->assertReadEnabled();
  }
  // Transforms scale the length numbers (false: they describe the solid
  // beside a geometry that the transform scales itself).
  virtual bool scalesParameters() const { return true; }
  // The material slots filed before the meshes.
  virtual bool slotsBeforeMeshes() const { return false; }
  // Records of this version carry a Double before and three after the numbers.
  virtual bool paddedParameters(OdInt32 version) const { return version < 2; }
  // Records of this version carry a placement (without one: the identity).
  virtual bool placementFiled(OdInt32 version) const
  {
    (void)version;
    return true;
  }
  // Fields of the solid's own filed after the slots and the meshes; the
  // reader throws damaged() for a record it cannot read.
  virtual void writeAfterMeshes(OdDbDwgFiler* pFiler) const { (void)pFiler; }
  virtual void readAfterMeshes(OdDbDwgFiler* pFiler) { (void)pFiler; }
  // "the cone's " and what, for a reader's refusal.
  OdError damaged(const QString& what) const;
  // The message line of a solid; "Cone 2A", or "Cone" outside a drawing.
  QString nameInMessages() const;

  // The numbers as stored, for the solid's own getParams and setParams.
  double param(int i) const { return m_params[size_t(i)]; }

  OdResult subClose() override;
  OdResult subErase(bool erasing) override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                       const OdDbObjectIdArray* pEntAndInsertStack) const override;
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const override;
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform) override;
  OdResult subGetSubentClassId(const OdDbFullSubentPath& path, void* clsId) const override;
  OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const override;

  // kvnSiteEntityIfcMembers
  const OdDbEntity* ifcEntity() const override { return this; }
  const CEntityMeshManager* ifcMeshCache() const override { return &m_meshManager; }
  Texts ifcTexts() const override;
  OdString ifcTreeKey() const override { return traits().treeKey; }
  OdString ifcVisName() const override { return OdString(traits().name); }

private:
  // The solid's own state, put back when a read fails half-way.
  struct Snapshot
  {
    std::vector<double> params;
    OdGeMatrix3d placement;
    bool followTerrain;
    double elevation;
    CEntityMeshManager meshes;
    kvnFieldEntityUnitTransform units;
    kvnSolidIfcData ifc;
  };
  Snapshot snapshot() const;
  void restore(const Snapshot& before);
  QString describeNumbers() const;
  void applyLimits();
  OdResult refuseVersion(OdDbDwgFiler* pFiler, OdInt32 version) const;
  void readSlots(OdDbDwgFiler* pFiler, std::shared_ptr<kvnOCMaterialManager>& filedSlots) const;
  OdResult readLegacyFields(OdDbDwgFiler* pFiler);
  // The solid's own fields by read (the filed slots into its argument): a
  // record that throws or leaves the filer in error keeps none of them, else
  // the slots are taken and the solid counts as built.
  OdResult readOwnFields(OdDbDwgFiler* pFiler,
                         const std::function<void(std::shared_ptr<kvnOCMaterialManager>&)>& read);
  void readParameters(OdDbDwgFiler* pFiler, OdInt32 version);
  // Meshes, slots (into filedSlots, taken by takeSlots once the whole record read) and units.
  void readCommonTail(OdDbDwgFiler* pFiler, OdInt32 version, std::shared_ptr<kvnOCMaterialManager>& filedSlots);
  void readIfcBlock(OdDbDwgFiler* pFiler);
  void takeSlots(const std::shared_ptr<kvnOCMaterialManager>& filedSlots);
  // The modeller's part of a build into the mesh cache; false when it failed.
  bool buildGeometry();

  Traits m_traits;
  const std::vector<kvnSolidParameter>* m_table;
  std::vector<double> m_params;
  bool m_built = false;
  bool m_buildGuard = false;
  kvnFieldEntityUnitTransform m_units;
  std::shared_ptr<kvnSolidIfcData> m_pIfcData;

  friend struct kvnSiteAccess;
  kvnFieldEntityUnitTransform& siteUnits() { return m_units; }
  const kvnFieldEntityUnitTransform& siteUnits() const { return m_units; }
};

extern template class kvnParametricSolid<OdDbEntity>;
extern template class kvnParametricSolid<kvnDbXSpline>;

// The linear deflection of a solid's mesher in the drawing's unit.
double kvnSolidLinearDeflection(OdDbDatabase* pDb, double metres);

#endif
