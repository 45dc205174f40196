#ifndef KVN_DB_POLY_SHAPE_BASE_H
#define KVN_DB_POLY_SHAPE_BASE_H
// The base of every area shape: owned copies of the source contours the user
// picked (database objects owned by the shape once it is in a drawing) and
// the results computed from them: curves, Open CASCADE faces and hatches,
// with the record that says how the hatches look. The curve operations
// answer from the first result curve, eNotHandled without one.
#include "OdCmColor.h"
#include "OdDbCurve.h"
#include "OdDbGripData.h"
#include "OdDbHatch.h"
#include "OdDbSubentPath.h"
#include "OdGePoint2dArray.h"
#include "OdGePoint3dArray.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnShapeHatchFields.h"

#include <TopoDS_Face.hxx>

#include <vector>

class QSettings;
class IPolyShapeBaseStringManager;

class kvnDbPolyShapeBase : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPolyShapeBase);
  kvnDbPolyShapeBase();

  // Layout stamps; _Version is written.
  static constexpr OdInt64 VER1 = 2163479;
  static constexpr OdInt64 VER2 = 2163718;
  static constexpr OdInt64 VER3 = 2163719;
  static constexpr OdInt64 VER4 = 2163721;
  static constexpr OdInt64 VER5 = 2163744;
  static constexpr OdInt64 VER6 = 2163973;
  static constexpr OdInt64 _Version = 2163973;

  enum GeomEngine : OdInt32
  {
    kOpenCascade = 0,
    kClipper = 1
  };

  enum HatchSurfaceGenerationMode : OdInt32
  {
    kNoHatches = 0,
    kBoundaryHatches = 1,
    kTriangleHatches = 2
  };

  static void registerPropertySources() {}
  static void unregisterPropertySources() {}
  // Any curve entity and any area shape may be a source.
  static bool isShapeSupported(OdSmartPtr<OdDbEntity> entity);

  virtual OdSmartPtr<kvnDbPolyShapeBase> clone(OdDbDatabase* database) const;
  using OdDbObject::clone;
  virtual const OdArray<OdSmartPtr<OdDbCurve>>& resultCurves() const;
  virtual OdArray<OdSmartPtr<OdDbCurve>>& resultCurves();
  virtual const std::vector<TopoDS_Face>& resultFaces() const;
  virtual std::vector<TopoDS_Face>& resultFaces();
  virtual OdSmartPtr<OdDbEntity> sourceEntityAt(OdUInt64 index) const;
  virtual OdUInt64 sourceEntitySize() const;
  virtual bool sourceEntitySubPointsEnabled(OdUInt64 index) const;

  const OdArray<OdSmartPtr<OdDbHatch>>& resultHatches() const;
  bool hasResult() const;
  const OdString& lastReport() const { return m_lastReport; }

  // The texts of the palette pages; none makes the base page show nothing.
  virtual IPolyShapeBaseStringManager* getPolyShapeBaseStringManager() const;
  bool showsHatchPage() const { return displayHatchProperties(); }
  static OdDbFullSubentPath pathOfPart(OdDbObjectId id, int index) { return getUniversalShapeId(id, index); }

  // Recomputes invalid results through the engine; nothing is thrown out.
  void updateResults();
  // Drops the results and climbs to an owning shape; check limits it to the
  // console's open drawings.
  void invalidateResults(bool check);
  GeomEngine getGeomEngine() const;
  void setGeomEngine(GeomEngine engine);
  bool firstResultOnly() const;
  void setFirstResultOnly(bool only);

  // The sixteen members of the hatch record in their filed order; true when
  // the shape makes hatches.
  bool hatchProperties(OdCmColor& background, OdCmColor& lineColor, double& transparency,
                       OdDbHatch::HatchStyle& style, OdDbHatch::HatchObjectType& objectType,
                       OdDbHatch::HatchPatternType& patternType, OdDbHatch::GradientPatternType& gradientType,
                       OdString& patternName, double& patternAngle, double& patternScale, double& patternSpacing,
                       OdString& gradientName, double& gradientAngle, double& gradientShift, OdCmColor& gradient1,
                       OdCmColor& gradient2) const;
  void setHatchProperties(OdCmColor background, OdCmColor lineColor, double transparency,
                          OdDbHatch::HatchStyle style, OdDbHatch::HatchObjectType objectType,
                          OdDbHatch::HatchPatternType patternType, OdDbHatch::GradientPatternType gradientType,
                          const OdString& patternName, double patternAngle, double patternScale,
                          double patternSpacing, const OdString& gradientName, double gradientAngle,
                          double gradientShift, OdCmColor gradient1, OdCmColor gradient2);
  // The hatch record of source taken over as setHatchProperties takes one;
  // with onlyWhenHatched, only when source makes hatches. True when taken.
  bool takeHatchPropertiesOf(const kvnDbPolyShapeBase& source, bool onlyWhenHatched);

  // Hatch defaults: built in, and in the settings group "kvnPolyShapeBase"
  // with the unit of the stored distances.
  void SetDefaultValues(OdDbDatabase* database);
  void LoadFromIniFile(OdDbDatabase* database);
  void SaveToIniFile(OdDbDatabase* database) const;
  void LoadFromSettings(QSettings& settings, OdDbDatabase* database);
  void SaveToSettings(QSettings& settings, OdDbDatabase* database) const;

  // The hatch record.
  OdCmColor backgroundColor() const;
  void setBackgroundColor(const OdCmColor& color);
  double hatchTransparency() const;
  void setHatchTransparency(double opacity);
  OdString patternName() const;
  void setPattern(OdDbHatch::HatchPatternType type, const OdString& name, double angle, double scale, double spacing);
  double patternSpacing() const;
  double gradientShift() const;
  void setGradientShift(double shift);

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  void setOwnerId(OdDbObjectId ownerId) override;
  // A clone joining its owner makes its sources database objects owned by it.
  void appendToOwner(OdDbIdPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;

  bool isClosed() const override;
  bool isPeriodic() const override;
  ODDB_CURVE_PARAM_OVERRIDES
  OdResult getDistAtPoint(const OdGePoint3d& point, double& dist) const override;
  OdResult getPointAtDist(double dist, OdGePoint3d& point) const override;
  OdResult getFirstDeriv(const OdGePoint3d& point, OdGeVector3d& deriv) const override;
  OdResult getSecondDeriv(const OdGePoint3d& point, OdGeVector3d& deriv) const override;
  OdResult getClosestPointTo(const OdGePoint3d& given, const OdGeVector3d& normal, OdGePoint3d& point,
                             bool extend = false) const override;
  OdResult getOrthoProjectedCurve(const OdGePlane& plane, OdDbCurvePtr& projected) const override;
  OdResult getProjectedCurve(const OdGePlane& plane, const OdGeVector3d& direction,
                             OdDbCurvePtr& projected) const override;
  OdResult getOffsetCurves(double distance, OdRxObjectPtrArray& curves) const override;
  OdResult getOffsetCurvesGivenPlaneNormal(const OdGeVector3d& normal, double distance,
                                           OdRxObjectPtrArray& curves) const override;
  OdResult getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curves) const override;
  OdResult getSplitCurves(const OdGePoint3dArray& points, OdRxObjectPtrArray& curves) const override;
  OdResult getSpline(OdDbSplinePtr* spline) const override;
  OdResult extend(double newParam) override;
  OdResult extend(bool extendStart, const OdGePoint3d& toPoint) override;
  OdResult getArea(double& area) const override;
  OdResult reverseCurve() override;
  OdResult getOdGeCurve(OdGeCurve3d*& curve, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdResult setFromOdGeCurve(const OdGeCurve3d& curve, OdGeVector3d* normal = nullptr,
                            const OdGeTol& tol = OdGeContext::gTol) override;
  int findVertexIndex(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  virtual bool displayHatchProperties() const;
  virtual HatchSurfaceGenerationMode hatchSurfaceMode() const;
  // Engines: true when the results count as valid.
  virtual bool updateResultsOC();
  virtual bool updateResultsCL();
  virtual void onUpdateResultsCreated();
  bool isUpdatingResults() const;
  void generateFacePolygons();
  // Keeps what a reader or an engine set as the valid result.
  void setResultsValid();
  void setLastReport(const OdString& report);
  void updateModifiedEntity();
  // The source list itself, for derived classes that keep fixed slots.
  OdArray<OdSmartPtr<OdDbEntity>>& sourceEntities();
  static OdGePoint3dArray discretizeShape(OdSmartPtr<OdDbEntity> entity, double deflection);
  static OdGePoint2dArray discretizeShape2D(OdSmartPtr<OdDbEntity> entity, double deflection);
  static void checkEntityTraitsAndUpdates(OdSmartPtr<kvnDbPolyShapeBase> shape);
  static void checkEntityTraitsAndUpdates(const OdDbObjectId& id);
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

  // Parts: result curves, then sources, then hatches, then parts of nested
  // shapes (a source number in decimal before their element index).
  OdSmartPtr<OdDbEntity> getEntityAtPath(const OdDbFullSubentPath& path) const;
  static OdSmartPtr<kvnDbPolyShapeBase> getShapeContainer(OdDbFullSubentPath path, int& elementIndex,
                                                          const kvnDbPolyShapeBase* shape, bool invalidate);
  static OdDbObjectId getShapeContainer(OdDbFullSubentPath path, int& elementIndex);
  static OdDbFullSubentPath getUniversalShapeId(OdDbObjectId id, int index);
  OdResult getEntityGrips(OdSmartPtr<OdDbEntity> entity, OdDbGripDataPtrArray& grips, double viewUnitSize,
                          int gripSize, const OdGeVector3d& viewDirection, int flags) const;
  OdSharedPtr<OdDbGripData> createElementSelectionGrip(OdSmartPtr<OdDbEntity> entity, int index) const;

  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& path, OdGsMarkerArray& markers) const override;
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker marker, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& viewTransform, OdDbFullSubentPathArray& paths,
                                       const OdDbObjectIdArray* stack = nullptr) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& points) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double viewUnitSize, const int gripSize,
                            const OdGeVector3d& viewDirection, const int flags) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                               int flags) override;
  OdResult subMoveGripPointsAtSubentPaths(const OdDbFullSubentPathArray& paths, const OdDbVoidPtrArray& gripAppData,
                                          const OdGeVector3d& offset, const OdUInt32 flags) override;
  OdResult subGetGripPointsAtSubentPath(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& grips,
                                        const double viewUnitSize, const int gripSize,
                                        const OdGeVector3d& viewDirection, const OdUInt32 flags) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& viewTransform,
                             OdGePoint3dArray& snapPoints) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& viewTransform,
                             OdGePoint3dArray& snapPoints, const OdGeMatrix3d& insertion) const override;
  OdResult subGetStretchPoints(OdGePoint3dArray& points) const override;
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subIntersectWith(const OdDbEntity* other, OdDb::Intersect type, OdGePoint3dArray& points,
                            OdGsMarker thisMarker = 0, OdGsMarker otherMarker = 0) const override;
  OdResult subIntersectWith(const OdDbEntity* other, OdDb::Intersect type, const OdGePlane& plane,
                            OdGePoint3dArray& points, OdGsMarker thisMarker = 0,
                            OdGsMarker otherMarker = 0) const override;

  // Writer hooks: whether source index is written; the results-absent value and
  // whether the result lists are written.
  virtual bool onDwgOutFieldsEntityWrite(OdUInt64 index) const;
  virtual bool onDwgOutFieldsResultsWrite(bool& resultsAbsent) const;

  // Copies of the given entities become the sources; the results are invalid then.
  void setSources(const OdArray<OdSmartPtr<OdDbEntity>>& entities);
  // Sources become database objects owned by the shape (once it has an id).
  void setEntitiesOwner(OdDbDatabase* database);
  OdArray<OdSmartPtr<OdDbHatch>>& resultHatches();

  static void serializeEntity(OdSmartPtr<OdDbEntity> entity, OdDbDwgFiler* filer);
  static OdSmartPtr<OdDbEntity> deSerializeEntity(OdDbDwgFiler* filer, OdDbEntity* reuse = nullptr);

  OdResult subOpen(OdDb::OpenMode mode) override;
  OdResult subClose() override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  OdResult readAfterStamp(OdDbDwgFiler* filer, OdInt64 stamp, bool addResultsToDatabase);
  static OdResult readResultRecords(OdDbDwgFiler* filer, OdInt64 stamp, OdArray<OdSmartPtr<OdDbCurve>>& curves,
                                    std::vector<TopoDS_Face>& faces, OdArray<OdSmartPtr<OdDbHatch>>& hatches);
  void notifyGraphicsModel();
  static void checkTraits(kvnDbPolyShapeBase* shape);
  // After a change of the hatch record: the traits checked, the hatches made when there are none.
  void hatchRecordChanged();
  // The trait check's steps: a result curve or hatch takes the shape's traits.
  static void matchCurveTraits(kvnDbPolyShapeBase* shape, OdDbDatabase* db, unsigned i, bool& changed);
  static void matchHatchLook(kvnDbPolyShapeBase* shape, OdDbHatch* hatch, bool& changed);
  static void matchHatchGradient(kvnDbPolyShapeBase* shape, OdDbHatch* hatch, bool& changed);
  static void matchHatchPattern(kvnDbPolyShapeBase* shape, OdDbHatch* hatch, bool& changed);
  const OdDbCurve* firstResult() const;
  OdDbCurve* firstResultForWrite();

  OdArray<OdSmartPtr<OdDbEntity>> m_sources;
  OdArray<OdSmartPtr<OdDbCurve>> m_resultCurves;
  std::vector<TopoDS_Face> m_resultFaces;
  OdArray<OdSmartPtr<OdDbHatch>> m_resultHatches;
  bool m_updating = false;
  GeomEngine m_engine = kOpenCascade;
  OdString m_lastReport;
  bool m_firstResultOnly = false;
  kvnShapeHatchFields m_hatch;
  kvnFieldEntityUnitTransform m_units;
  bool m_resultsInvalid = false;
};

typedef OdSmartPtr<kvnDbPolyShapeBase> kvnDbPolyShapeBasePtr;

#endif
