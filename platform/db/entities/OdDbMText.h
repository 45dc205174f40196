#ifndef OD_DB_MTEXT_H
#define OD_DB_MTEXT_H

// Paragraph text: contents with inline format codes (\P paragraph break,
// {...} groups, \H, \F, \C, \S stacking, ...), placed at a location with an
// attachment point, a reference width, text height, direction and style.
// text() gives the contents without format codes. Arc-aligned text keeps
// its string along an arc (data; the arc is referenced by id).
#include "OdDbEntity.h"
#include "OdDbKeptDxfItems.h"

class OdDbMText;
class OdDbArcAlignedText;
typedef OdSmartPtr<OdDbMText> OdDbMTextPtr;
typedef OdSmartPtr<OdDbArcAlignedText> OdDbArcAlignedTextPtr;

class OdDbMText : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbMText);
  OdDbMText();

  enum AttachmentPoint
  {
    kTopLeft = 1,
    kTopCenter = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kMiddleCenter = 5,
    kMiddleRight = 6,
    kBottomLeft = 7,
    kBottomCenter = 8,
    kBottomRight = 9
  };

  OdString contents() const;
  void setContents(const OdString& contents);
  // Rich text ("{\rtf1 ...}") is turned into contents: control words and
  // groups are stripped, paragraphs become \P. Other text is taken as contents.
  // A document whose groups do not balance is refused (eInvalidInput) and the
  // contents stay as they were.
  OdResult setContentsRTF(const OdString& rtf);
  // The contents without format codes (paragraph breaks become line breaks).
  OdString text() const;
  OdGePoint3d location() const;
  void setLocation(const OdGePoint3d& location);
  double textHeight() const;
  void setTextHeight(double height);
  // Reference width of the column (0: no wrapping).
  double width() const;
  void setWidth(double width);
  AttachmentPoint attachment() const;
  void setAttachment(AttachmentPoint attachment);
  // The attachment point read and set as text modes: the column as Left,
  // Center (Mid sets it too) or Right, the row as Top, Middle or Bottom
  // (Base sets Bottom). Align and Fit have no column: eNotApplicable is
  // thrown, as for a mode outside the enumeration (eInvalidInput).
  OdDb::TextHorzMode horizontalMode() const;
  void setHorizontalMode(OdDb::TextHorzMode mode);
  OdDb::TextVertMode verticalMode() const;
  void setVerticalMode(OdDb::TextVertMode mode);
  // The corners of the text's box: top left, top right, bottom left, bottom right.
  OdResult getBoundingPoints(OdGePoint3dArray& points) const;
  // The text's x axis in WCS (unit).
  OdGeVector3d direction() const;
  void setDirection(const OdGeVector3d& direction);
  // The direction's angle in the OCS of the normal.
  double rotation() const;
  void setRotation(double angle);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  OdDbObjectId textStyle() const;
  void setTextStyle(OdDbObjectId styleId);
  OdDb::FlowDirection flowDirection() const;
  void setFlowDirection(OdDb::FlowDirection direction);
  double lineSpacingFactor() const;
  void setLineSpacingFactor(double factor);
  OdDb::LineSpacingStyle lineSpacingStyle() const;
  void setLineSpacingStyle(OdDb::LineSpacingStyle style);
  // The height its box is given (DXF group 46; 0: as tall as its lines).
  double definedHeight() const;
  // eInvalidInput for a negative height.
  OdResult setDefinedHeight(double height);
  // Estimates until fonts are measured: lines x height x spacing, and the
  // longest line x 0.6 height (or the reference width).
  double actualHeight() const;
  double actualWidth() const;

  ODDB_PLANAR_OVERRIDES;

  // A text without a style takes the drawing's current one (TEXTSTYLE).
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;

  ODDB_DECLARE_FILING_OVERRIDES;

  // The format-code stripping used by text() and the RTF conversion used by setContentsRTF.
  static OdString plainTextOf(const OdString& contents);
  static OdString contentsOfRtf(const OdString& rtf);

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  OdString m_contents;
  OdGePoint3d m_location;
  double m_height = 0.2;
  double m_width = 0.0;
  OdInt16 m_attachment = kTopLeft;
  OdGeVector3d m_direction = OdGeVector3d::kXAxis;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdDbObjectId m_style;
  OdInt16 m_flow = OdDb::kLtoR;
  double m_lineSpacing = 1.0;
  OdInt16 m_lineSpacingStyle = OdDb::kAtLeast;
  double m_definedHeight = 0.0;  // filed from record version 2 on
  // A file's items this class has no field for (the background fill), from version 3 on.
  OdDbKeptDxfItems m_otherItems;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

class OdDbArcAlignedText : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbArcAlignedText);
  OdDbArcAlignedText();

  OdString textString() const;
  void setTextString(const OdString& text);
  OdDbObjectId arcId() const;
  void setArcId(OdDbObjectId arcId);
  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& center);
  double radius() const;
  void setRadius(double radius);
  double startAngle() const;
  void setStartAngle(double angle);
  double endAngle() const;
  void setEndAngle(double angle);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double textSize() const;
  void setTextSize(double size);
  double xScale() const;
  void setXScale(double scale);
  double charSpacing() const;
  void setCharSpacing(double spacing);
  double offsetFromArc() const;
  void setOffsetFromArc(double offset);
  double rightOffset() const;
  void setRightOffset(double offset);
  double leftOffset() const;
  void setLeftOffset(double offset);
  OdDbObjectId textStyle() const;
  void setTextStyle(OdDbObjectId styleId);
  bool isReversedCharOrder() const;
  void reverseCharOrder(bool reverse);
  // 1 fit, 2 left, 3 right, 4 centre.
  OdInt16 alignment() const;
  void setAlignment(OdInt16 alignment);
  bool isTextOnConvexSide() const;
  void setTextOnConvexSide(bool convex);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;

private:
  OdString m_text;
  OdDbObjectId m_arcId;
  OdGePoint3d m_center;
  double m_radius = 1.0;
  double m_startAngle = 0.0;
  double m_endAngle = 3.14159265358979323846;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_textSize = 0.2;
  double m_xScale = 1.0;
  double m_charSpacing = 0.0;
  double m_offsetFromArc = 0.0;
  double m_rightOffset = 0.0;
  double m_leftOffset = 0.0;
  OdDbObjectId m_style;
  bool m_reversed = false;
  OdInt16 m_alignment = 1;
  bool m_convex = true;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

#endif
