#ifndef OD_PS_PLOT_STYLE_TABLE_H
#define OD_PS_PLOT_STYLE_TABLE_H

// Plot style tables: colour-dependent (".ctb", one style per colour index) or
// named (".stb"), each a list of named styles with their plot data. They are
// read and written by the plot style services module ("PlotStyleServices")
// in this program's own file format under the usual names:
//
//   magic "KPST\r\n\x1a\n", u32 format version, u32 flags (1: colour-dependent),
//   u32 style count, per style: u32 length + UTF-8 name, u32 length + UTF-8
//   description, u32 colour (0xAARRGGBB), i32 screening (0-100), i32 linetype,
//   u8 adaptive linetype, i32 lineweight, i32 end style, i32 join style,
//   i32 fill style; then u32 CRC-32 of everything before it and "KEND".
//
// A file that does not match in every field is refused whole.
#include "OdArray.h"
#include "OdRxModule.h"
#include "OdRxObjectImpl.h"
#include "OdString.h"

#include <QByteArray>

#include <vector>

struct OdPsPlotStyleData
{
  OdUInt32 color = 0xFF000000u;
  OdInt32 screening = 100;
  OdInt32 linetype = 31;       // 31: use the object's linetype
  bool adaptiveLinetype = true;
  OdInt32 lineweight = 0;
  OdInt32 endStyle = 4;        // 4: use the object's
  OdInt32 joinStyle = 5;       // 5: use the object's
  OdInt32 fillStyle = 73;      // 73: use the object's
  bool operator==(const OdPsPlotStyleData& o) const;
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
  void setColorDependent(bool colorDependent) { m_colorDependent = colorDependent; }
  unsigned plotStyleSize() const { return unsigned(m_styles.size()); }
  const OdPsPlotStyle& plotStyleAt(unsigned index) const { return m_styles.at(index); }
  OdPsPlotStyle& plotStyleAt(unsigned index) { return m_styles.at(index); }
  OdStringArray styleNames() const;
  // A new style at the end; a colour-dependent table names its styles "Color_<n>".
  OdPsPlotStyle& addNewPlotStyle(const OdString& name);
  void delPlotStyle(unsigned index);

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
  bool m_colorDependent = true;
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
