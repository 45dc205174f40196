#ifndef OD_DB_DIMENSION_H
#define OD_DB_DIMENSION_H

// Dimensions: the common part (style, block, text, plane) and the kinds by
// their defining points. The measurement is computed from the points.
//
// Dimension variables: dimasz()/setDimasz() (also getDIMASZ()/setDIMASZ())
// for every variable of OdDbDimVars.h. A getter answers the dimension's own
// override when it has one, otherwise the value of its dimension style (the
// database's header values when the style cannot be opened, the English
// defaults outside a database). A setter records an override in the
// dimension's extended data, in the form the rest of the system reads:
// the "ACAD" list 1000 "DSTYLE", 1002 "{", 1070 <group code>, <value>, ...,
// 1002 "}", and DIMTALN under the application "ACAD_DSTYLE_DIMTALN". Colour
// overrides keep the colour index (the list has 16-bit items only).
#include "OdDbDimVars.h"
#include "OdDbEntity.h"
#include "OdDbKeptDxfItems.h"

class OdDbDimStyleTableRecord;
struct OdDbDimKindFields;

class OdDbDimension : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbDimension);

  OdDbObjectId dimensionStyle() const;
  void setDimensionStyle(const OdDbObjectId& styleId);

  // The block that shows the dimension (usually anonymous "*D...").
  OdDbObjectId dimBlockId() const;
  void setDimBlockId(const OdDbObjectId& blockId);
  OdGePoint3d dimBlockPosition() const;
  void setDimBlockPosition(const OdGePoint3d& position);

  OdGePoint3d textPosition() const;
  void setTextPosition(const OdGePoint3d& position);
  bool isUsingDefaultTextPosition() const;
  void useDefaultTextPosition();
  void useSetTextPosition();
  double textRotation() const;
  void setTextRotation(double rotation);
  // "" shows the measurement; "<>" stands for it inside a text.
  OdString dimensionText() const;
  void setDimensionText(const OdString& text);
  OdInt16 textAttachment() const;
  void setTextAttachment(OdInt16 attachment);
  OdDb::LineSpacingStyle textLineSpacingStyle() const;
  void setTextLineSpacingStyle(OdDb::LineSpacingStyle style);
  double textLineSpacingFactor() const;
  void setTextLineSpacingFactor(double factor);

  // The measurement from the defining points (lengths in drawing units,
  // angles in radians).
  double measurement() const;
  OdResult measurement(double& value) const;

  OdGeVector3d normal() const;
  // A zero vector is refused (eInvalidInput).
  OdResult setNormal(const OdGeVector3d& normal);
  double elevation() const;
  void setElevation(double elevation);
  double horizontalRotation() const;
  void setHorizontalRotation(double rotation);

  // The block is drawn by the graphics layer of a later stage; until then
  // this only marks the graphics out of date and keeps the block as it is.
  OdResult recomputeDimBlock(bool forceUpdate = true);

#define ODDB_DIMVAR_DIMENSION_ACCESSORS(UPPER, lower, Cap, CType, Kind, code, defE, defM)          \
  CType dim##lower() const;                                                                        \
  void setDim##lower(const CType& value);                                                          \
  CType getDIM##UPPER() const { return dim##lower(); }                                             \
  void setDIM##UPPER(const CType& value) { setDim##lower(value); }
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_DIMENSION_ACCESSORS)
#undef ODDB_DIMVAR_DIMENSION_ACCESSORS

  // The values that apply: the style's with the overrides on top.
  OdDbDimVarValues effectiveDimVars() const;
  // The style's values alone.
  OdDbDimVarValues styleDimVars() const;
  // Writes the values of a record (in no database or any) as overrides
  // where they differ from the style; drops the overrides that equal it.
  void setDimstyleData(const OdDbDimStyleTableRecord* pRecord);
  // Fills a record with the values that apply.
  void getDimstyleData(OdDbDimStyleTableRecord* pRecord) const;
  // Removes every override (DSTYLE list and DIMTALN).
  void removeAllOverrides();

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbDimension();

  virtual double computeMeasurement() const;
  // Kind number of the DXF 70 flags (0 rotated, 1 aligned, 2 angular, ...).
  virtual OdInt16 dimensionType() const;
  // Points of the kind (for extents, grips and transforms).
  virtual void definingPoints(OdGePoint3dArray& points) const;
  virtual void setDefiningPoints(const OdGePoint3dArray& points);
  // Whether a non-uniform scaling is refused.
  virtual bool needsUniformScaling() const;
  // DXF keeps one point of each kind (group 10) and the kind's flags (group
  // 70, the oblique angle 52 in some files) in the common data: the kind
  // gives and takes them.
  virtual OdGePoint3d dxfDefinitionPoint() const;
  virtual void setDxfCommonData(const OdGePoint3d* pDefinitionPoint, const double* pOblique, OdInt16 typeFlags);
  // The kind's own reaction to a transform (after the points moved).
  virtual void transformKind(const OdGeMatrix3d& xform, const OdGeVector3d& oldNormal);

  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  // A dimension without a style takes the drawing's current one (DIMSTYLE).
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  ODDB_ENTITY_MOVE_GRIP_OVERRIDES;

  // Angle of a direction in the dimension's plane (about the normal from the
  // plane's x axis), in [0, 2pi).
  double planeAngle(const OdGeVector3d& direction) const;
  OdGeVector3d planeXAxis() const;

private:
  OdDbObjectId m_style;
  OdDbObjectId m_block;
  OdGePoint3d m_blockPosition;
  OdGePoint3d m_textPosition;
  double m_textRotation = 0.0;
  OdString m_text;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_elevation = 0.0;
  double m_horizontalRotation = 0.0;
  double m_lineSpacingFactor = 1.0;
  OdInt16 m_attachment = 5;
  OdInt16 m_lineSpacingStyle = OdDb::kAtLeast;
  bool m_defaultTextPosition = true;
  // A file's type said the block is not this dimension's alone (without the bit other writers set).
  bool m_blockShared = false;
  // Items of a file's common section this class has no field for (the arrows' flips).
  OdDbKeptDxfItems m_otherItems;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbDimension> OdDbDimensionPtr;

// The members of a kind whose own fields its kindFields() lists: the filing
// (public), then the constructor, measurement, defining points and DXF common
// data; the declarations that follow stay protected.
#define ODDB_DIM_KIND_MEMBERS(Class)                                                               \
public:                                                                                            \
  ODDB_DECLARE_FILING_OVERRIDES;                                                                   \
                                                                                                   \
protected:                                                                                         \
  Class();                                                                                         \
  double computeMeasurement() const override;                                                      \
  void definingPoints(OdGePoint3dArray& points) const override;                                    \
  void setDefiningPoints(const OdGePoint3dArray& points) override;                                 \
  OdDbDimKindFields kindFields() const;                                                            \
  OdGePoint3d dxfDefinitionPoint() const override;                                                 \
  void setDxfCommonData(const OdGePoint3d* pDefinitionPoint, const double* pOblique, OdInt16 typeFlags) override;

// Linear dimension along the line of its two extension-line points.
class OdDbAlignedDimension : public OdDbDimension
{
public:
  ODDB_DECLARE_MEMBERS(OdDbAlignedDimension);

  OdGePoint3d xLine1Point() const;
  void setXLine1Point(const OdGePoint3d& point);
  OdGePoint3d xLine2Point() const;
  void setXLine2Point(const OdGePoint3d& point);
  OdGePoint3d dimLinePoint() const;
  void setDimLinePoint(const OdGePoint3d& point);
  double oblique() const;
  void setOblique(double oblique);

  ODDB_DIM_KIND_MEMBERS(OdDbAlignedDimension)
  OdInt16 dimensionType() const override { return 1; }

  OdGePoint3d m_xLine1;
  OdGePoint3d m_xLine2;
  OdGePoint3d m_dimLine;
  double m_oblique = 0.0;
};
typedef OdSmartPtr<OdDbAlignedDimension> OdDbAlignedDimensionPtr;

// Linear dimension measured along a direction (rotation about the normal).
class OdDbRotatedDimension : public OdDbAlignedDimension
{
public:
  ODDB_DECLARE_MEMBERS(OdDbRotatedDimension);

  double rotation() const;
  void setRotation(double rotation);
  // Where the jog symbol of a jogged linear dimension line sits (WCS).
  OdGePoint3d jogSymbolPosition() const;
  void setJogSymbolPosition(const OdGePoint3d& point);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbRotatedDimension();
  double computeMeasurement() const override;
  OdInt16 dimensionType() const override { return 0; }
  void transformKind(const OdGeMatrix3d& xform, const OdGeVector3d& oldNormal) override;

private:
  double m_rotation = 0.0;
  OdGePoint3d m_jogSymbol;
};
typedef OdSmartPtr<OdDbRotatedDimension> OdDbRotatedDimensionPtr;

// Angle at a centre between two points; the arc point picks the side.
class OdDb3PointAngularDimension : public OdDbDimension
{
public:
  ODDB_DECLARE_MEMBERS(OdDb3PointAngularDimension);

  OdGePoint3d arcPoint() const;
  void setArcPoint(const OdGePoint3d& point);
  OdGePoint3d centerPoint() const;
  void setCenterPoint(const OdGePoint3d& point);
  OdGePoint3d xLine1Point() const;
  void setXLine1Point(const OdGePoint3d& point);
  OdGePoint3d xLine2Point() const;
  void setXLine2Point(const OdGePoint3d& point);

  ODDB_DIM_KIND_MEMBERS(OdDb3PointAngularDimension)
  OdInt16 dimensionType() const override { return 5; }

  OdGePoint3d m_arc;
  OdGePoint3d m_center;
  OdGePoint3d m_xLine1;
  OdGePoint3d m_xLine2;
};
typedef OdSmartPtr<OdDb3PointAngularDimension> OdDb3PointAngularDimensionPtr;

// Angle between two lines; the arc point picks the quadrant.
class OdDb2LineAngularDimension : public OdDbDimension
{
public:
  ODDB_DECLARE_MEMBERS(OdDb2LineAngularDimension);

  OdGePoint3d arcPoint() const;
  void setArcPoint(const OdGePoint3d& point);
  OdGePoint3d xLine1Start() const;
  void setXLine1Start(const OdGePoint3d& point);
  OdGePoint3d xLine1End() const;
  void setXLine1End(const OdGePoint3d& point);
  OdGePoint3d xLine2Start() const;
  void setXLine2Start(const OdGePoint3d& point);
  OdGePoint3d xLine2End() const;
  void setXLine2End(const OdGePoint3d& point);

  ODDB_DIM_KIND_MEMBERS(OdDb2LineAngularDimension)
  OdInt16 dimensionType() const override { return 2; }

private:
  OdGePoint3d m_arc;
  OdGePoint3d m_line1Start;
  OdGePoint3d m_line1End;
  OdGePoint3d m_line2Start;
  OdGePoint3d m_line2End;
};
typedef OdSmartPtr<OdDb2LineAngularDimension> OdDb2LineAngularDimensionPtr;

// Arc length between two points on an arc about the centre.
class OdDbArcDimension : public OdDbDimension
{
public:
  ODDB_DECLARE_MEMBERS(OdDbArcDimension);

  OdGePoint3d arcPoint() const;
  void setArcPoint(const OdGePoint3d& point);
  OdGePoint3d centerPoint() const;
  void setCenterPoint(const OdGePoint3d& point);
  OdGePoint3d xLine1Point() const;
  void setXLine1Point(const OdGePoint3d& point);
  OdGePoint3d xLine2Point() const;
  void setXLine2Point(const OdGePoint3d& point);
  double arcStartParam() const;
  void setArcStartParam(double param);
  double arcEndParam() const;
  void setArcEndParam(double param);
  bool isPartial() const;
  void setIsPartial(bool partial);
  bool hasLeader() const;
  void setHasLeader(bool hasLeader);
  OdGePoint3d leader1Point() const;
  void setLeader1Point(const OdGePoint3d& point);
  OdGePoint3d leader2Point() const;
  void setLeader2Point(const OdGePoint3d& point);
  // 0 symbol before the text, 1 above, 2 none (as DIMARCSYM).
  OdInt16 arcSymbolType() const;
  void setArcSymbolType(OdInt16 type);

  ODDB_DIM_KIND_MEMBERS(OdDbArcDimension)
  OdInt16 dimensionType() const override { return 5; }
  bool needsUniformScaling() const override { return true; }

private:
  OdGePoint3d m_arc;
  OdGePoint3d m_center;
  OdGePoint3d m_xLine1;
  OdGePoint3d m_xLine2;
  OdGePoint3d m_leader1;
  OdGePoint3d m_leader2;
  double m_startParam = 0.0;
  double m_endParam = 0.0;
  OdInt16 m_symbol = 0;
  bool m_partial = false;
  bool m_hasLeader = false;
};
typedef OdSmartPtr<OdDbArcDimension> OdDbArcDimensionPtr;

// Diameter between two opposite points of a circle.
class OdDbDiametricDimension : public OdDbDimension
{
public:
  ODDB_DECLARE_MEMBERS(OdDbDiametricDimension);

  OdGePoint3d chordPoint() const;
  void setChordPoint(const OdGePoint3d& point);
  OdGePoint3d farChordPoint() const;
  void setFarChordPoint(const OdGePoint3d& point);
  double leaderLength() const;
  void setLeaderLength(double length);

  ODDB_DIM_KIND_MEMBERS(OdDbDiametricDimension)
  OdInt16 dimensionType() const override { return 3; }
  bool needsUniformScaling() const override { return true; }
  void transformKind(const OdGeMatrix3d& xform, const OdGeVector3d& oldNormal) override;

private:
  OdGePoint3d m_chord;
  OdGePoint3d m_farChord;
  double m_leaderLength = 0.0;
};
typedef OdSmartPtr<OdDbDiametricDimension> OdDbDiametricDimensionPtr;

// Radius from the centre to a point of the circle.
class OdDbRadialDimension : public OdDbDimension
{
public:
  ODDB_DECLARE_MEMBERS(OdDbRadialDimension);

  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& point);
  OdGePoint3d chordPoint() const;
  void setChordPoint(const OdGePoint3d& point);
  double leaderLength() const;
  void setLeaderLength(double length);

  ODDB_DIM_KIND_MEMBERS(OdDbRadialDimension)
  OdInt16 dimensionType() const override { return 4; }
  bool needsUniformScaling() const override { return true; }
  void transformKind(const OdGeMatrix3d& xform, const OdGeVector3d& oldNormal) override;

private:
  OdGePoint3d m_center;
  OdGePoint3d m_chord;
  double m_leaderLength = 0.0;
};
typedef OdSmartPtr<OdDbRadialDimension> OdDbRadialDimensionPtr;

// Jogged radius: the dimension line starts at an override centre and bends at the jog.
class OdDbRadialDimensionLarge : public OdDbDimension
{
public:
  ODDB_DECLARE_MEMBERS(OdDbRadialDimensionLarge);

  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& point);
  OdGePoint3d chordPoint() const;
  void setChordPoint(const OdGePoint3d& point);
  OdGePoint3d overrideCenter() const;
  void setOverrideCenter(const OdGePoint3d& point);
  OdGePoint3d jogPoint() const;
  void setJogPoint(const OdGePoint3d& point);
  double jogAngle() const;
  void setJogAngle(double angle);

  ODDB_DIM_KIND_MEMBERS(OdDbRadialDimensionLarge)
  OdInt16 dimensionType() const override { return 9; }
  bool needsUniformScaling() const override { return true; }

private:
  OdGePoint3d m_center;
  OdGePoint3d m_chord;
  OdGePoint3d m_overrideCenter;
  OdGePoint3d m_jog;
  double m_jogAngle = 0.7853981633974483;
};
typedef OdSmartPtr<OdDbRadialDimensionLarge> OdDbRadialDimensionLargePtr;

// Distance of a point from an origin along the plane's x or y axis.
class OdDbOrdinateDimension : public OdDbDimension
{
public:
  ODDB_DECLARE_MEMBERS(OdDbOrdinateDimension);

  OdGePoint3d definingPoint() const;
  void setDefiningPoint(const OdGePoint3d& point);
  OdGePoint3d leaderEndPoint() const;
  void setLeaderEndPoint(const OdGePoint3d& point);
  OdGePoint3d origin() const;
  void setOrigin(const OdGePoint3d& point);
  bool isUsingXAxis() const;
  bool isUsingYAxis() const;
  void useXAxis();
  void useYAxis();
  void setUsingXAxis(bool usingXAxis);

  ODDB_DIM_KIND_MEMBERS(OdDbOrdinateDimension)
  OdInt16 dimensionType() const override { return m_xAxis ? 6 + 64 : 6; }

private:
  OdGePoint3d m_defining;
  OdGePoint3d m_leaderEnd;
  OdGePoint3d m_origin;
  bool m_xAxis = true;
};
typedef OdSmartPtr<OdDbOrdinateDimension> OdDbOrdinateDimensionPtr;

#endif
