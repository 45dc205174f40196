#ifndef KVN_DB_CURB_H
#define KVN_DB_CURB_H

// A curb along its path: one section (a rectangle whose top edges may be
// rounded or chamfered) lofted along the spline draped onto the terrain. The
// body is kept as meshes and drawn from there; after a terrain build the
// border asks whether the curb's heights changed and has it rebuilt.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Filed layout after the spline's own fields: Int32 version (6), Double
// width, Double height, Double corner max width, Int16 side, Double corner
// percent VDX, Int16 corner type VDX, Double corner percent VSX, Int16 corner
// type VSX (older layouts: see the reader), Bool has material manager (+ its
// fields), the mesh cache, the unit transform, the bill of materials, the
// BIM wall data (version 6 on), the terrain path (version 4 on), the IFC
// record (version 5 on).

#include "kvnSiteEntityIfcOf.h"
#include "kvnLoftedSplineEntity.h"
#include "kvnSiteObjectShape.h"
#include "kvnSiteParameterTable.h"
#include "kvnSiteScaffold.h"
#include "CBillOfMaterials.h"
#include "CEntityMeshManager.h"
#include "CModifySplineInterface.h"
#include "TPolyline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIPickable.h"
#include "kvnBimBases.h"
#include "kvnSiteBimWall.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnMaterialUICollector.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnTerrainParents.h"

#include <Geom_BSplineCurve.hxx>

#include <QMap>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>

class OdPropContext;
class kvnOCMaterialManager;

struct SCurbParameters : kvnSiteObjectShape
{
  double width = 0.5;
  double height = 2.0;
  double cornerMaxWidth = 0.6;
  OdInt32 curbSide = kCenter;
  double paramPercentVDX = 0.0;
  double paramPercentVSX = 0.0;
  OdInt32 cornerTypeVDX = kSharp;
  OdInt32 cornerTypeVSX = kSharp;

  // Width 0.3 m and height 2 m in the drawing's unit, the rest 0.
  void setDefaults(OdDbDatabase* db);
  void convertUnits(const kvnFieldEntityUnitTransform& units);
  // Width 0.05-10 m, height 0.05-100 m, corner max width 0-100 m, percents 0-100.
  void validate(OdDbDatabase* db);
  bool operator==(const SCurbParameters& o) const;

  // ---- the parameter page shared by the command's panel and the palette
  bool writeProperties(OdDbDatabase* db, OdPropContext& parent, bool forPanel) const;
  // True when the name belongs to the record; changed tells whether a value moved.
  bool setProperty(OdDbDatabase* db, const OdString& name, const OdString& value, bool& changed);
  static bool possibleValues(const OdString& name, OdStringArray& values);
  // The command's last options, with the unit of the drawing they were saved in.
  void saveToIni(OdDbDatabase* db) const;
  void loadFromIni(OdDbDatabase* db);
  static OdString sideToText(int side);
  static int sideFromText(const OdString& text);
  static OdString cornerTypeToText(int type);
  static int cornerTypeFromText(const OdString& text);
  // The texts of every side and corner type, in the order of their values.
  static OdStringArray sideTexts();
  static OdStringArray cornerTypeTexts();
  bool operator!=(const SCurbParameters& o) const { return !(*this == o); }
};

// The curb's parameters in the filed order of version 5 on (older layouts:
// see the reader): the width, the height, the corner max width and the side
// are published; the corners' percents are plain numbers. The page keeps its
// own keys.
using kvnCurbParameter = kvnSiteParameter<SCurbParameters>;
const std::array<kvnCurbParameter, 8>& kvnCurbParameters();

class ThruSectionsAlgo;

// The curb's IFC identity is the site entities' record.
typedef kvnSiteEntityIfcData kvnCurbIfcData;

class kvnDbCurb : public kvnLoftedSplineEntity<kvnDbCurb>, public kvnIParametersEntity, public kvnIStaticRegisteredToTerrain,
                  public kvnSiteBimWallOf<kvnDbCurb>, public kvnSiteEntityIfcOf<kvnDbCurb>, public kvnIBimIfcProxyExport,
                  public kvnSiteMeshes<kvnDbCurb>, public kvnSiteBom<kvnDbCurb>, public kvnSiteUnits<kvnDbCurb>
{
  friend class kvnLoftedSplineEntity<kvnDbCurb>;

public:
  ODDB_DECLARE_MEMBERS(kvnDbCurb);

  static constexpr OdInt32 kVersion = 6;

  kvnDbCurb();
  ~kvnDbCurb() override;

  SCurbParameters getParams() const;
  // The corner percents held to 0-100; with rebuild, the curb is built.
  void setParams(const SCurbParameters& params, bool rebuild);
  void UpdateCurb();
  void invalidateCurb();
  // Builds the body, the row and the path; a failed build keeps the previous
  // ones and says so on the console, a build inside a build does nothing.
  void BuildCurb();
  // The body's loft settings of a build, on a loft along the curb's path.
  void setUpLoft(ThruSectionsAlgo& loft) const;
  double getTotalCurbHeight() const;
  kvnMaterialUICollector* getMaterialUICollector() { return &m_materialUICollector; }
  const kvnMaterialUICollector* getMaterialUICollector() const { return &m_materialUICollector; }
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* db);
  static QString getIniSectionName();
  const TPolyline& terrainPath() const { return m_terrainPath; }
  const kvnCurbIfcData& ifcData() const { return *m_ifc; }
  bool CheckIsCurbByGsMarker(OdInt64 marker) const;

  // The path the curb would have now; true when its heights differ from the built path.
  bool didCurbZChanged(TPolyline& path) const;

  // ---- parameters dictionary
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  // Values that do not convert leave their fields; the record is held to its limits.
  void setParametersByDictionary(const QMap<QString, QVariant>& values) override;
  bool copyParametersFrom(OdDbEntity* other) override { return copyLoftedParameters(other); }


  // ---- entity overrides
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // A new owner enters the entity in the default IFC project's tree and the
  // drawing's BIM site; the BIM part gets a GlobalId when it has none (name
  // and description stay).
  void setOwnerId(OdDbObjectId ownerId) override;

  // ---- BIM wall part (kvnSiteBimWallOf: the IFC 4.3 items of the mesh cache).
  // "exportIfc" writes the curb as the proxy of its IFC record's type and tag.
  OdString ifcProxyObjectType() const override { return m_ifc->objectType; }
  OdString ifcProxyTag() const override { return m_ifc->tag; }
  // The result a transform that is not scaled-orthogonal answers.
  static constexpr OdResult kNotScaledOrthogonal = eNotScaledOrthogonal;

protected:
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

protected:
  // kvnSiteEntityIfcOf (kvnDbCurbIfc.cpp).
  Texts ifcTexts() const override;

private:
  void buildLoftedBody() override { BuildCurb(); }
  void tookBuiltBody(const TPolyline& path) override;
  OdResult readLoftedFields(OdDbDwgFiler* filer, OdInt32 version) override;
  void closing(OdDbDatabase* db) override;
  // The spline as straight edges of at most 5 degrees' turn, with its own heights.
  bool splinePath(const Handle(Geom_BSplineCurve)& curve, TPolyline& path) const;

  SCurbParameters m_params;
  TPolyline m_terrainPath;
  std::shared_ptr<kvnSiteEntityIfcData> m_ifc;
};
typedef OdSmartPtr<kvnDbCurb> kvnDbCurbPtr;

#endif
