/*
 * Declares the text style symbol table and its record, which keeps a style's font, size and slant
 * settings in private fields behind getters and setters. Backwards and upside down have no fields
 * of their own: both are bits of one flag byte, which the inline accessors read and rewrite
 * through flagBits and setFlagBits. One template, fileFields, lists the fields for reading and
 * writing alike, so the two directions share one order.
 */
#ifndef OD_DB_TEXT_STYLE_TABLE_H
#define OD_DB_TEXT_STYLE_TABLE_H

// Text styles: font file or typeface, big font, height, width factor,
// obliquing angle, vertical/backwards/upside-down, shape files.
#include "OdDbSymbolTable.h"

ODDB_DECLARE_SYMBOL_TABLE(OdDbTextStyleTable)

#define ODDB_TEXTSTYLE_STANDARD OD_T("Standard")

class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbTextStyleTableRecord);

  bool isShapeFile() const;
  void setIsShapeFile(bool isShapeFile);
  bool isVertical() const;
  void setIsVertical(bool isVertical);
  double textSize() const;
  void setTextSize(double size);
  double xScale() const;
  void setXScale(double xScale);
  double obliquingAngle() const;
  void setObliquingAngle(double angle);
  // Bit 2 backwards, bit 4 upside down (the DXF 71 flags).
  OdUInt8 flagBits() const;
  void setFlagBits(OdUInt8 flagBits);
  bool isBackwards() const { return (flagBits() & 2) != 0; }
  bool isUpsideDown() const { return (flagBits() & 4) != 0; }
  // Only the one bit changes and the others are handed back as read: with flags 6, clearing
  // backwards gives 6 & ~2 = 4, so upside down stays on. The cast is there because the bitwise
  // operators promote the byte to int.
  void setIsBackwards(bool backwards) { setFlagBits(OdUInt8(backwards ? flagBits() | 2 : flagBits() & ~2)); }
  void setIsUpsideDown(bool upsideDown) { setFlagBits(OdUInt8(upsideDown ? flagBits() | 4 : flagBits() & ~4)); }
  double priorSize() const;
  void setPriorSize(double size);
  OdString fileName() const;
  void setFileName(const OdString& fileName);
  OdString bigFontFileName() const;
  void setBigFontFileName(const OdString& fileName);
  void setFont(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily);
  void font(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbTextStyleTableRecord();

private:
  OdString m_fileName;
  OdString m_bigFontFileName;
  OdString m_typeface;
  double m_textSize = 0.0;
  double m_xScale = 1.0;
  double m_obliquingAngle = 0.0;
  double m_priorSize = 0.2;
  OdInt32 m_charset = 0;
  OdInt32 m_pitchAndFamily = 0;
  OdUInt8 m_flagBits = 0;
  bool m_bold = false;
  bool m_italic = false;
  // Shape file and vertical are fields of their own, not bits of m_flagBits.
  bool m_shapeFile = false;
  bool m_vertical = false;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbTextStyleTableRecord> OdDbTextStyleTableRecordPtr;

#endif
