#ifndef OD_DB_RASTER_VARIABLES_H
#define OD_DB_RASTER_VARIABLES_H

// The drawing's raster image settings (class "AcDbRasterVariables"), kept in
// the named-objects dictionary under "ACAD_IMAGE_VARS": whether image frames
// show, the display quality and the user units of images.
// DXF: 90 class version, 70 frame, 71 quality, 72 units.
#include "OdDbObject.h"

class OdDbRasterVariables;
typedef OdSmartPtr<OdDbRasterVariables> OdDbRasterVariablesPtr;

class OdDbRasterVariables : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbRasterVariables);
  OdDbRasterVariables();

  // 0 no frames, 1 frames shown and plotted, 2 shown but not plotted.
  OdInt16 imageFrame() const;
  void setImageFrame(OdInt16 frame);
  // 0 draft, 1 high.
  OdInt16 imageQuality() const;
  void setImageQuality(OdInt16 quality);
  // The units of OdDbRasterImageDef::Units (0 none ... 20 parsecs).
  OdInt16 userScale() const;
  void setUserScale(OdInt16 units);

  ODDB_DECLARE_FILING_OVERRIDES;

private:
  OdInt16 m_frame = 1;
  OdInt16 m_quality = 1;
  OdInt16 m_units = 0;
};

#endif
