#ifndef OD_DB_TEXT_H
#define OD_DB_TEXT_H

// Single-line text and its attribute kinds: the attribute (a text with a
// tag, owned by a block reference) and the attribute definition (in a block:
// tag, prompt and the default text). Extents and alignment measure the text
// with its style's TrueType font (odDbTextWidth).
#include "OdDbEntity.h"
#include "OdDbKeptDxfItems.h"

class OdDbDatabase;

// The advance width of one line of text at a height and width factor,
// measured with the TrueType font of the text style (found through the
// drawing's host services, the style's drawing when pDb is null). Without a
// readable TrueType font (shape fonts, no style, no file): 0.6 of the height
// per character.
double odDbTextWidth(const OdDbDatabase* pDb, const OdDbObjectId& textStyle, const OdString& text, double height,
                     double widthFactor);

class OdDbText;
class OdDbAttribute;
class OdDbAttributeDefinition;
typedef OdSmartPtr<OdDbText> OdDbTextPtr;
typedef OdSmartPtr<OdDbAttribute> OdDbAttributePtr;
typedef OdSmartPtr<OdDbAttributeDefinition> OdDbAttributeDefinitionPtr;

class OdDbText : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbText);
  OdDbText();
  OdDbText(const OdGePoint3d& position, const OdString& text, OdDbObjectId style = OdDbObjectId::kNull,
           double height = 0.0, double rotation = 0.0);

  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  // Used when the horizontal or vertical mode is not left/base.
  OdGePoint3d alignmentPoint() const;
  void setAlignmentPoint(const OdGePoint3d& point);
  bool isDefaultAlignment() const;
  double height() const;
  void setHeight(double height);
  double widthFactor() const;
  void setWidthFactor(double factor);
  double oblique() const;
  void setOblique(double angle);
  double rotation() const;
  void setRotation(double angle);
  OdString textString() const;
  void setTextString(const OdString& text);
  OdDbObjectId textStyle() const;
  void setTextStyle(OdDbObjectId styleId);
  OdDb::TextHorzMode horizontalMode() const;
  void setHorizontalMode(OdDb::TextHorzMode mode);
  OdDb::TextVertMode verticalMode() const;
  void setVerticalMode(OdDb::TextVertMode mode);
  bool isMirroredInX() const;
  void mirrorInX(bool mirror);
  bool isMirroredInY() const;
  void mirrorInY(bool mirror);
  ODDB_THICKNESS_NORMAL_ACCESSORS;
  // Places the position from the alignment point by the modes, with the
  // width the extents take (left/base: the alignment point follows the
  // position; aligned and fit keep both). Needs no database.
  // Aligned and fit texts turn to the direction from the position to the
  // alignment point; an aligned text takes the height, a fit text the width
  // factor, that makes its width the distance between them.
  void adjustAlignment(const OdDbDatabase* pDb = nullptr, bool ignoreModelSpace = false);
  // The corners of the text's box: top left, top right, bottom left, bottom right.
  OdResult getBoundingPoints(OdGePoint3dArray& points) const;

  ODDB_PLANAR_OVERRIDES;

  // A text without a style takes the drawing's current one (TEXTSTYLE).
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  // subTransformBy refuses non-uniform scaling (eCannotScaleNonUniformly).
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  ODDB_ENTITY_OSNAP_OVERRIDES;
  void writeTextDxf(OdDbDxfFiler* pFiler, bool secondMarker) const;
  OdResult readTextDxf(OdDbDxfFiler* pFiler);

private:
  OdGePoint3d m_position;
  OdGePoint3d m_alignmentPoint;
  double m_height = 0.2;
  double m_widthFactor = 1.0;
  double m_oblique = 0.0;
  double m_rotation = 0.0;
  OdString m_text;
  OdDbObjectId m_style;
  OdInt16 m_horzMode = OdDb::kTextLeft;
  OdInt16 m_vertMode = OdDb::kTextBase;
  OdInt16 m_generation = 0;  // 2 mirrored in X, 4 mirrored in Y
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_thickness = 0.0;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

// Tag, prompt and flags of attributes and their definitions.
class OdDbAttributeFields
{
public:
  OdString tag() const { return m_tag; }
  bool isInvisible() const { return (m_attFlags & 1) != 0; }
  bool isConstant() const { return (m_attFlags & 2) != 0; }
  bool isVerifiable() const { return (m_attFlags & 4) != 0; }
  bool isPreset() const { return (m_attFlags & 8) != 0; }
  bool lockPositionInBlock() const { return m_lockPosition; }
  OdInt16 fieldLength() const { return m_attFieldLength; }

  // Whether a file gave the attribute as a multi-line text (an embedded
  // MTEXT object after its attribute items), kept to be written back.
  bool hasEmbeddedMText() const { return m_otherItems.find(101) != nullptr; }

protected:
  void setFlag(OdInt16 bit, bool on) { m_attFlags = OdInt16(on ? (m_attFlags | bit) : (m_attFlags & ~bit)); }
  OdString m_tag;
  OdInt16 m_attFlags = 0;
  OdInt16 m_attFieldLength = 0;
  bool m_lockPosition = false;
  // The attribute section's items the class has no field for and the
  // embedded object after it, as the file gave them.
  OdDbKeptDxfItems m_otherItems;
};

class OdDbAttributeDefinition : public OdDbText, public OdDbAttributeFields
{
public:
  ODDB_DECLARE_MEMBERS(OdDbAttributeDefinition);
  OdDbAttributeDefinition();

  OdString prompt() const;
  void setPrompt(const OdString& prompt);
  OdString tag() const;
  // Tags are kept in upper case, without spaces.
  void setTag(const OdString& tag);
  bool isInvisible() const;
  void setInvisible(bool on);
  bool isConstant() const;
  void setConstant(bool on);
  bool isVerifiable() const;
  void setVerifiable(bool on);
  bool isPreset() const;
  void setPreset(bool on);
  void setFieldLength(OdInt16 length);
  void setLockPositionInBlock(bool on);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  OdString m_prompt;
};

class OdDbAttribute : public OdDbText, public OdDbAttributeFields
{
public:
  ODDB_DECLARE_MEMBERS(OdDbAttribute);
  OdDbAttribute();

  OdString tag() const;
  void setTag(const OdString& tag);
  bool isInvisible() const;
  void setInvisible(bool on);
  bool isConstant() const;
  bool isVerifiable() const;
  bool isPreset() const;
  void setFieldLength(OdInt16 length);
  void setLockPositionInBlock(bool on);
  // Text, tag, flags and text properties from a definition, placed through blockTransform.
  void setAttributeFromBlock(const OdDbAttributeDefinition* pDefinition, const OdGeMatrix3d& blockTransform);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
};

#endif
