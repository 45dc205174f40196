#ifndef OD_DB_VIEWPORT_TABLE_H
#define OD_DB_VIEWPORT_TABLE_H

// Model space viewport configurations; "*Active" is the current one.
#include "OdDbViewTable.h"

ODDB_DECLARE_SYMBOL_TABLE(OdDbViewportTable)

#define ODDB_VIEWPORT_ACTIVE OD_T("*Active")

class OdDbViewportTableRecord : public OdDbAbstractViewTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbViewportTableRecord);

  OdGePoint2d lowerLeftCorner() const;
  void setLowerLeftCorner(const OdGePoint2d& point);
  OdGePoint2d upperRightCorner() const;
  void setUpperRightCorner(const OdGePoint2d& point);
  bool gridEnabled() const;
  void setGridEnabled(bool enabled);
  OdGePoint2d gridIncrements() const;
  void setGridIncrements(const OdGePoint2d& increments);
  bool snapEnabled() const;
  void setSnapEnabled(bool enabled);
  OdGePoint2d snapIncrements() const;
  void setSnapIncrements(const OdGePoint2d& increments);
  OdGePoint2d snapBase() const;
  void setSnapBase(const OdGePoint2d& base);
  double snapAngle() const;
  void setSnapAngle(double angle);
  bool ucsFollowMode() const;
  void setUcsFollowMode(bool follow);
  bool iconEnabled() const;
  void setIconEnabled(bool enabled);
  bool iconAtOrigin() const;
  void setIconAtOrigin(bool atOrigin);
  OdInt16 circleSides() const;
  void setCircleSides(OdInt16 sides);
  // The viewport's sun (an OdDbSun in its extension dictionary), null without
  // one. setSun files a new sun there (the record open for write and in a
  // database), erasing the one before; the sun's id.
  OdDbObjectId sunId() const;
  OdDbObjectId setSun(OdDbObject* pSun);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbViewportTableRecord();

private:
  OdGePoint2d m_lowerLeft;
  OdGePoint2d m_upperRight = OdGePoint2d(1.0, 1.0);
  OdGePoint2d m_gridIncrements = OdGePoint2d(0.5, 0.5);
  OdGePoint2d m_snapIncrements = OdGePoint2d(0.5, 0.5);
  OdGePoint2d m_snapBase;
  double m_snapAngle = 0.0;
  OdInt16 m_circleSides = 1000;
  OdUInt16 m_vportFlags = 0x8;  // icon on
  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbViewportTableRecord> OdDbViewportTableRecordPtr;

#endif
