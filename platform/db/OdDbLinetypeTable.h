#ifndef OD_DB_LINETYPE_TABLE_H
#define OD_DB_LINETYPE_TABLE_H

// Linetypes: comments, the pattern of dashes (length, and for complex
// linetypes a shape or text with offset, scale and rotation).
#include "OdDbSymbolTable.h"
#include "OdGeVector2d.h"

ODDB_DECLARE_SYMBOL_TABLE(OdDbLinetypeTable)

#define ODDB_LINETYPE_BYLAYER OD_T("ByLayer")
#define ODDB_LINETYPE_BYBLOCK OD_T("ByBlock")
#define ODDB_LINETYPE_CONTINUOUS OD_T("Continuous")

class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbLinetypeTableRecord);

  OdString comments() const;
  void setComments(const OdString& comments);
  // The ASCII picture of the pattern ("__ __ __").
  OdString asciiDescription() const { return comments(); }
  void setAsciiDescription(const OdString& description) { setComments(description); }
  double patternLength() const;
  void setPatternLength(double patternLength);
  bool isScaledToFit() const;
  void setIsScaledToFit(bool scaledToFit);
  int numDashes() const;
  // Resizes the dash list (new dashes are empty).
  void setNumDashes(int count);
  // Index checks throw OdError_InvalidIndex.
  double dashLengthAt(int index) const;
  void setDashLengthAt(int index, double length);
  OdDbObjectId shapeStyleAt(int index) const;
  void setShapeStyleAt(int index, OdDbObjectId styleId);
  OdUInt16 shapeNumberAt(int index) const;
  void setShapeNumberAt(int index, OdUInt16 shapeNumber);
  OdGeVector2d shapeOffsetAt(int index) const;
  void setShapeOffsetAt(int index, const OdGeVector2d& offset);
  double shapeScaleAt(int index) const;
  void setShapeScaleAt(int index, double scale);
  double shapeRotationAt(int index) const;
  void setShapeRotationAt(int index, double rotation);
  bool shapeIsUcsOrientedAt(int index) const;
  void setShapeIsUcsOrientedAt(int index, bool isUcsOriented);
  OdString textAt(int index) const;
  void setTextAt(int index, const OdString& text);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbLinetypeTableRecord();

private:
  struct Dash
  {
    double length = 0.0;
    OdDbObjectId shapeStyle;
    OdUInt16 shapeNumber = 0;
    OdGeVector2d offset;
    double scale = 1.0;
    double rotation = 0.0;
    bool ucsOriented = false;
    OdString text;
  };
  const Dash& dash(int index) const;
  Dash& dashForWrite(int index);
  OdString m_comments;
  double m_patternLength = 0.0;
  bool m_scaledToFit = false;
  OdArray<Dash> m_dashes;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbLinetypeTableRecord> OdDbLinetypeTableRecordPtr;

#endif
