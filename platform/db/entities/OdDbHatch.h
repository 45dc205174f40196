#ifndef OD_DB_HATCH_H
#define OD_DB_HATCH_H

// Hatches and gradient fills: boundary loops in the OCS of the normal at an
// elevation (polyline loops with bulges, or edge loops of lines, circular
// and elliptical arcs and splines), the pattern (type, name, angle, scale,
// spacing, definition lines from the pattern manager) or the gradient (type,
// name, colours, angle, shift), style, associativity and background colour.
// The area is computed exactly from the loops (splines by fine sampling):
// external/outermost loops add, the others are holes; when no loop is marked
// external the first one is the outer boundary.
#include "OdCmColor.h"
#include "OdDbEntity.h"
#include "OdGeDoubleArray.h"
#include "OdGePoint2dArray.h"
#include "OdGeVector2d.h"

class OdGeCurve2d;
class OdDbHatch;
typedef OdSmartPtr<OdDbHatch> OdDbHatchPtr;

// One boundary edge. Angles of arcs are measured from the OCS x axis
// (counter-clockwise arcs) or from it clockwise (clockwise arcs), so a
// clockwise arc runs through center + r (cos t, -sin t); ellipse parameters
// likewise with the major axis and the minor axis (ratio x major turned a quarter).
struct OdDbHatchEdge
{
  enum Type
  {
    kLine = 1,
    kCirArc = 2,
    kEllArc = 3,
    kSpline = 4
  };
  Type type = kLine;
  OdGePoint2d start, end;  // kLine
  OdGePoint2d center;      // kCirArc, kEllArc
  double radius = 0.0;     // kCirArc
  OdGeVector2d majorAxis;  // kEllArc (length = major radius)
  double ratio = 1.0;      // kEllArc
  double startAngle = 0.0, endAngle = 0.0;
  bool ccw = true;
  int degree = 3;  // kSpline
  bool rational = false;
  bool periodic = false;
  OdGeDoubleArray knots;
  OdGePoint2dArray controlPoints;
  OdGeDoubleArray weights;
  // A spline's fit points and end tangents as a file gives them beside its
  // control points (zero tangents: none given).
  OdGePoint2dArray fitPoints;
  OdGeVector2d startTangent, endTangent;
  bool hasFitData() const;

  static OdDbHatchEdge line(const OdGePoint2d& start, const OdGePoint2d& end);
  static OdDbHatchEdge arc(const OdGePoint2d& center, double radius, double startAngle, double endAngle, bool ccw = true);
  static OdDbHatchEdge ellipse(const OdGePoint2d& center, const OdGeVector2d& majorAxis, double ratio,
                               double startAngle, double endAngle, bool ccw = true);
  static OdDbHatchEdge spline(int degree, const OdGeDoubleArray& knots, const OdGePoint2dArray& controlPoints,
                              const OdGeDoubleArray& weights = OdGeDoubleArray(), bool periodic = false);
  OdGePoint2d pointAt(double fraction) const;
  bool operator==(const OdDbHatchEdge& other) const;
};
typedef OdArray<OdDbHatchEdge> OdDbHatchEdgeArray;

// One line family of a hatch pattern.
struct OdHatchPatternLine
{
  double m_dLineAngle = 0.0;
  OdGePoint2d m_basePoint;
  OdGeVector2d m_patternOffset;
  OdGeDoubleArray m_dashes;
};
typedef OdArray<OdHatchPatternLine> OdHatchPattern;

class OdDbHatch : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbHatch);
  OdDbHatch();

  enum HatchStyle
  {
    kNormal = 0,
    kOuter = 1,
    kIgnore = 2
  };
  enum HatchObjectType
  {
    kHatchObject = 0,
    kGradientObject = 1
  };
  enum HatchPatternType
  {
    kUserDefined = 0,
    kPreDefined = 1,
    kCustomDefined = 2
  };
  enum GradientPatternType
  {
    kPreDefinedGradient = 0,
    kUserDefinedGradient = 1
  };
  enum HatchLoopType
  {
    kDefault = 0,
    kExternal = 1,
    kPolyline = 2,
    kDerived = 4,
    kTextbox = 8,
    kOutermost = 0x10,
    kNotClosed = 0x20,
    kSelfIntersecting = 0x40,
    kTextIsland = 0x80,
    kDuplicate = 0x100
  };
  typedef OdArray<OdGeCurve2d*, OdMemoryAllocator<OdGeCurve2d*>> EdgeArray;

  // Loops. The polyline form sets kPolyline in the type.
  int numLoops() const;
  OdInt32 loopTypeAt(int loopIndex) const;
  void appendLoop(OdInt32 loopType, const OdGePoint2dArray& vertices, const OdGeDoubleArray& bulges);
  void appendLoop(OdInt32 loopType, const OdDbHatchEdgeArray& edges);
  // Lines, circular arcs, NURBS curves (as spline edges) and composite
  // curves (their pieces in order); the curves stay the caller's.
  // eInvalidInput (thrown) for other curves.
  void appendLoop(OdInt32 loopType, const EdgeArray& edges);
  void insertLoopAt(int loopIndex, OdInt32 loopType, const OdGePoint2dArray& vertices,
                    const OdGeDoubleArray& bulges);
  void insertLoopAt(int loopIndex, OdInt32 loopType, const OdDbHatchEdgeArray& edges);
  // Throws OdError_InvalidIndex; the polyline form eNotApplicable for an edge loop and back.
  void getLoopAt(int loopIndex, OdInt32& loopType, OdGePoint2dArray& vertices, OdGeDoubleArray& bulges) const;
  void getLoopAt(int loopIndex, OdInt32& loopType, OdDbHatchEdgeArray& edges) const;
  void removeLoopAt(int loopIndex);
  // A loop of the boundary of closed curves (polylines and circles exactly,
  // lines, circular arcs and NURBS as edges, other curves sampled), kept with
  // their ids. A hatch in a drawing listens to them as their persistent
  // reactor while it is associative and follows their changes. The first
  // loop takes the plane of its first curve. eInvalidInput (thrown, nothing
  // changed) when a curve cannot be opened or gives no boundary.
  void appendLoop(OdInt32 loopType, const OdDbObjectIdArray& dbObjIds);
  // The ids of one loop (empty for a loop of plain geometry), of all loops.
  void getAssocObjIdsAt(int loopIndex, OdDbObjectIdArray& dbObjIds) const;
  void getAssocObjIds(OdDbObjectIdArray& dbObjIds) const;
  // Forgets the ids (the loops stay) and stops listening to the curves.
  void removeAssocObjIds();
  void modified(const OdDbObject* pObject) override;
  // The area enclosed by one loop (no sign).
  double loopArea(int loopIndex) const;
  OdResult getArea(double& area) const;

  HatchStyle hatchStyle() const;
  void setHatchStyle(HatchStyle style);
  HatchObjectType hatchObjectType() const;
  void setHatchObjectType(HatchObjectType type);
  bool isGradient() const { return hatchObjectType() == kGradientObject; }
  bool isSolidFill() const;
  bool associative() const;
  void setAssociative(bool associative);
  double elevation() const;
  void setElevation(double elevation);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);

  // Pattern. setPattern takes the definition from the pattern manager (the
  // drawing's measurement); eInvalidInput (thrown) for an unknown predefined name.
  HatchPatternType patternType() const;
  OdString patternName() const;
  void setPattern(HatchPatternType patType, const OdString& patName);
  // A custom pattern with its own definition.
  void setPattern(HatchPatternType patType, const OdString& patName, const OdHatchPattern& pattern);
  double patternAngle() const;
  void setPatternAngle(double angle);
  double patternScale() const;
  void setPatternScale(double scale);
  double patternSpace() const;
  void setPatternSpace(double space);
  bool patternDouble() const;
  void setPatternDouble(bool isDouble);
  // The definition lines with angle, scale and spacing applied.
  int numPatternDefinitions() const;
  void getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY, double& offsetX,
                              double& offsetY, OdGeDoubleArray& dashes) const;
  OdHatchPattern pattern() const;

  // Gradient.
  GradientPatternType gradientType() const;
  OdString gradientName() const;
  // Names: "LINEAR", "CYLINDER", "INVCYLINDER", "SPHERICAL", "INVSPHERICAL",
  // "HEMISPHERICAL", "INVHEMISPHERICAL", "CURVED", "INVCURVED" (eInvalidInput otherwise).
  void setGradient(GradientPatternType gradType, const OdString& gradName);
  double gradientAngle() const;
  void setGradientAngle(double angle);
  double gradientShift() const;
  void setGradientShift(double shift);
  bool getGradientOneColorMode() const;
  void setGradientOneColorMode(bool oneColor);
  double getShadeTintValue() const;
  void setShadeTintValue(double value);
  void getGradientColors(unsigned int& count, OdCmColorArray& colors, OdGeDoubleArray& values) const;
  // count colours with their positions in [0, 1]; eInvalidInput (thrown) when the counts differ.
  void setGradientColors(unsigned int count, const OdCmColor* colors, const double* values);

  OdCmColor backgroundColor() const;
  void setBackgroundColor(const OdCmColor& color);
  int numSeedPoints() const;
  const OdGePoint2d& getSeedPointAt(unsigned int index) const;
  void appendSeedPoint(const OdGePoint2d& point);
  // The point the pattern lines start from, in the hatch's plane.
  OdGePoint2d originPoint() const;
  void setOriginPoint(const OdGePoint2d& origin);
  // Pattern lines are laid out when drawn, so this only marks the hatch changed.
  void regeneratePattern(bool forceRegen = true);

  ODDB_PLANAR_OVERRIDES;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  // Takes back a background colour change (recorded by itself).
  OdResult applyPartialUndo(OdDbDwgFiler* pFiler, OdRxClass* pClass) override;
  // The DXF data carries the loops for reading; reading takes the properties
  // (pattern, gradient, style, elevation, normal) and keeps the loops.
  OdResult dxfInFields(OdDbDxfFiler* pFiler) override;
  void dxfOutFields(OdDbDxfFiler* pFiler) const override;

protected:
  // subTransformBy: curved boundaries refuse non-uniform scaling (eCannotScaleNonUniformly).
  ODDB_ENTITY_GEOMETRY_OVERRIDES;

private:
  struct Loop
  {
    OdInt32 type = kDefault;
    OdGePoint2dArray vertices;
    OdGeDoubleArray bulges;
    OdDbHatchEdgeArray edges;
    OdDbObjectIdArray assocIds;
  };
  // The boundary loops of the DXF form as they are read.
  struct DxfLoops;
  // The loop of the curves, in this hatch's plane; the one open curve
  // stands for its id.
  bool boundaryOf(const OdDbObjectIdArray& ids, const OdDbObject* pOpen, Loop& loop) const;
  void listenTo(const OdDbObjectIdArray& ids, bool listen);
  void checkLoop(int loopIndex) const;
  double signedLoopArea(const Loop& loop) const;
  void loopPoints(const Loop& loop, OdGePoint2dArray& points) const;

  OdArray<Loop> m_loops;
  OdInt16 m_style = kNormal;
  OdInt16 m_objectType = kHatchObject;
  bool m_associative = false;
  double m_elevation = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdInt16 m_patternType = kPreDefined;
  OdString m_patternName = OD_T("SOLID");
  double m_patternAngle = 0.0;
  double m_patternScale = 1.0;
  double m_patternSpace = 1.0;
  // The pixel size (47) a file gave when it was no spacing (0): written back
  // so; a positive one means the spacing is written.
  double m_filePixelSize = 1.0;
  bool m_patternDouble = false;
  OdHatchPattern m_pattern;
  OdInt16 m_gradientType = kPreDefinedGradient;
  OdString m_gradientName;
  double m_gradientAngle = 0.0;
  double m_gradientShift = 0.0;
  bool m_gradientOneColor = false;
  double m_shadeTint = 0.0;
  OdCmColorArray m_gradientColors;
  OdGeDoubleArray m_gradientValues;
  // Whether the gradient's true colours are written with their nearest
  // index (63): so unless a file gave them without.
  bool m_gradientIndexes = true;
  OdCmColor m_background;
  OdGePoint2dArray m_seeds;
  OdGePoint2d m_origin;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

// Hatch patterns by type and measurement. Built in: "SOLID", "ANSI31",
// "ANGLE", "LINE", "NET", "DOTS" (English units; the metric ones are the same
// scaled by 25.4). Registered patterns replace built-in ones of the same name.
class OdHatchPatternManager
{
public:
  static OdHatchPatternManager& instance();

  // eKeyNotFound when unknown (names in any case).
  OdResult retrievePattern(OdDbHatch::HatchPatternType patType, const OdString& name,
                           OdDb::MeasurementValue measurement, OdHatchPattern& pattern) const;
  void appendPattern(OdDbHatch::HatchPatternType patType, const OdString& name, OdDb::MeasurementValue measurement,
                     const OdHatchPattern& pattern);
  bool hasPattern(OdDbHatch::HatchPatternType patType, const OdString& name,
                  OdDb::MeasurementValue measurement) const;
  OdStringArray patternNames(OdDbHatch::HatchPatternType patType, OdDb::MeasurementValue measurement) const;
  // Back to the built-in patterns.
  void clear();

private:
  OdHatchPatternManager();
  struct Entry
  {
    OdInt16 type;
    OdInt16 measurement;
    OdString name;
    OdHatchPattern pattern;
  };
  OdArray<Entry> m_entries;
};

#endif
