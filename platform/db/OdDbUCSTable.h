/*
 * Declares the symbol table of named coordinate systems and its record, which holds an origin and
 * two axis vectors. The Z axis is not stored, so code that needs it has to derive it from the
 * other two.
 */
#ifndef OD_DB_UCS_TABLE_H
#define OD_DB_UCS_TABLE_H

// Named user coordinate systems: origin and axes.
#include "OdDbSymbolTable.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

ODDB_DECLARE_SYMBOL_TABLE(OdDbUCSTable)

class OdDbUCSTableRecord : public OdDbSymbolTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbUCSTableRecord);

  OdGePoint3d origin() const;
  void setOrigin(const OdGePoint3d& origin);
  OdGeVector3d xAxis() const;
  void setXAxis(const OdGeVector3d& xAxis);
  OdGeVector3d yAxis() const;
  void setYAxis(const OdGeVector3d& yAxis);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbUCSTableRecord();

private:
  OdGePoint3d m_origin;
  OdGeVector3d m_xAxis;
  OdGeVector3d m_yAxis;
};
typedef OdSmartPtr<OdDbUCSTableRecord> OdDbUCSTableRecordPtr;

#endif
