#ifndef OD_PS_PLOT_STYLE_TABLE_H
#define OD_PS_PLOT_STYLE_TABLE_H

// Plot style tables: colour-dependent (".ctb", one style per colour index, in
// list order) or named (".stb", styles kept by name in ascending order), each
// a list of named styles with their plot data, a description and a scale
// factor. They are read and written by the plot style services module
// ("PlotStyleServices") in this program's own file format:
//
//   magic "KPST\r\n\x1a\n", u32 format version, u32 flags (1: colour-dependent),
//   version 2 only: u32 length + UTF-8 description, u8 apply scale factor,
//   f64 scale factor;
//   u32 style count, per style: u32 length + UTF-8 name, u32 length + UTF-8
//   description, then
//   version 1: u32 colour (0xAARRGGBB, 0xFF000000 the object's), i32 screening,
//     i32 linetype, u8 adaptive linetype, i32 lineweight, i32 end style,
//     i32 join style, i32 fill style;
//   version 2: u32 entity colour (method and value), u16 colour policy, u8
//     adaptive linetype, i16 screening, pen, virtual pen, linetype, fill, end
//     and join style, f64 further value, f64 lineweight;
//   then u32 CRC-32 of everything before it and "KEND".
//
// Version 2 is written; version 1 still reads, the fields it lacks taking a
// fresh record's values. A file that does not match in every field is
// refused whole.
#include "OdArray.h"
#include "OdCmEntityColor.h"
#include "OdRxModule.h"
#include "OdRxObjectImpl.h"
#include "OdString.h"

#include <QByteArray>

#include <vector>

struct OdPsPlotStyleData
{
  enum ColorPolicy : OdUInt16
  {
    kDithering = 1,
    kGrayscale = 2,
    kExplicitColor = 4  // the style has a colour of its own
  };

  OdCmEntityColor color = OdCmEntityColor(255, 255, 255);
  OdUInt16 colorPolicy = 0;
  bool adaptiveLinetype = false;
  OdInt16 screening = 100;     // 0..100
  OdInt16 physicalPen = -1;    // -1 automatic
  OdInt16 virtualPen = -1;     // -1 automatic
  OdInt16 linetype = 31;       // 0..30, 31 the object's
  OdInt16 fillStyle = 73;      // 64..72, 73 the object's
  OdInt16 endStyle = 4;        // 0..3, 4 the object's
  OdInt16 joinStyle = 5;       // 0..3, 5 the object's
  double extra = 0.0;
  double lineweight = -1.0;    // hundredths of a mm; 0 the object's, -1 ByLayer, -2 ByBlock, -3 Default

  bool hasExplicitColor() const { return (colorPolicy & kExplicitColor) != 0; }
  bool operator==(const OdPsPlotStyleData& o) const;
  bool operator!=(const OdPsPlotStyleData& o) const { return !(*this == o); }
};

struct OdPsPlotStyle
{
  OdString name;
  OdString description;
  OdPsPlotStyleData data;
};

class OdPsPlotStyleTable : public OdRxObject
{
public:
  static OdSmartPtr<OdPsPlotStyleTable> createObject();

  bool isColorDependent() const { return m_colorDependent; }
  // A named table sorts its styles by name when it becomes one.
  void setColorDependent(bool colorDependent);
  const OdString& description() const { return m_description; }
  void setDescription(const OdString& description) { m_description = description; }
  bool isApplyScaleFactor() const { return m_applyScaleFactor; }
  void setApplyScaleFactor(bool apply) { m_applyScaleFactor = apply; }
  double scaleFactor() const { return m_scaleFactor; }
  void setScaleFactor(double factor) { m_scaleFactor = factor; }

  // Styles in row order: list order, or ascending name order for a named
  // table. Names of a named table change through renamePlotStyle only.
  unsigned plotStyleSize() const { return unsigned(m_styles.size()); }
  const OdPsPlotStyle& plotStyleAt(unsigned index) const { return m_styles.at(index); }
  OdPsPlotStyle& plotStyleAt(unsigned index) { return m_styles.at(index); }
  OdStringArray styleNames() const;
  // The style of a name, null when none.
  OdPsPlotStyle* plotStyle(const OdString& name);
  const OdPsPlotStyle* plotStyle(const OdString& name) const;
  // A fresh style under the name: at the end of a colour-dependent table, in
  // name order in a named one (the style of that name when it has one).
  OdPsPlotStyle& addNewPlotStyle(const OdString& name);
  // A copy of the style under the name; null when a named table has one of that name.
  OdPsPlotStyle* addPlotStyle(const OdString& name, const OdPsPlotStyle& style);
  void delPlotStyle(unsigned index);
  // False when no style has the name.
  bool removePlotStyle(const OdString& name);
  // False when no style has the old name, or the new name is empty or another
  // style's; a named table moves the style to its new place.
  bool renamePlotStyle(const OdString& oldName, const OdString& newName);

  // A new table with the same styles; copyFrom takes another's styles.
  OdSmartPtr<OdPsPlotStyleTable> cloneTable() const;
  void copyFrom(const OdPsPlotStyleTable* pSource);
  using OdRxObject::copyFrom;

  // The file form, and the table of a file form (eInvalidInput with the
  // reason when any field is damaged; this table is then unchanged).
  QByteArray toBytes() const;
  OdResult fromBytes(const QByteArray& bytes, OdString* pReason = nullptr);

protected:
  OdPsPlotStyleTable() = default;

private:
  std::vector<OdPsPlotStyle>::iterator lowerBound(const OdString& name);
  std::vector<OdPsPlotStyle>::const_iterator find(const OdString& name) const;

  bool m_colorDependent = true;
  OdString m_description;
  bool m_applyScaleFactor = false;
  double m_scaleFactor = 1.0;
  std::vector<OdPsPlotStyle> m_styles;
};
typedef OdSmartPtr<OdPsPlotStyleTable> OdPsPlotStyleTablePtr;

// The plot style services module ("PlotStyleServices").
class OdPsPlotStyleServices : public OdRxModule
{
public:
  void initApp() override {}
  void uninitApp() override {}

  // A new empty table; colour-dependent tables start with the 255 colour styles.
  OdPsPlotStyleTablePtr createPlotStyleTable(bool colorDependent);
  // The table of a file; OdError (eCantOpenFile, eInvalidInput with the reason) when it does not read.
  OdPsPlotStyleTablePtr loadPlotStyleTable(const OdString& fileName);
  // Writes a new file and replaces the old one only when complete; OdError when it cannot.
  void savePlotStyleTable(const OdString& fileName, const OdPsPlotStyleTable* pTable);
};

#endif
