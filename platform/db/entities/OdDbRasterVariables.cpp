/*
 * Keeps a drawing's three 16-bit image settings and files them to DWG and DXF. Each filing method
 * handles the base object's data first, then the settings, in a fixed order for DWG and under
 * group codes for DXF. The DXF reader gathers values in locals and stores them only after a range
 * check, so a refused record leaves the settings as they were.
 */
#include "OdDbRasterVariables.h"

#include "OdDbAccessors.h"
#include "OdDbGeometricEntities.h"

using namespace OdDbEntityFiling;

ODRX_DEFINE_RTTI_MEMBERS(OdDbRasterVariables, OdDbObject)
ODRX_DEFINE_INIT_MEMBERS(OdDbRasterVariables, OdDbObject, OD_T("AcDbRasterVariables"),
                         &OdDbRasterVariables::pseudoConstructor, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                         OD_T("RASTERVARIABLES"), ODDB_STANDARD_APP_NAME, nullptr, 0)
ODRX_DEFINE_PSEUDOCONSTRUCTOR(OdDbRasterVariables, DBOBJECT_CONSTR)

namespace
{
const OdInt16 kVersion = 1;
}

OdDbRasterVariables::OdDbRasterVariables() = default;

ODDB_GET_SET(OdDbRasterVariables, OdInt16, imageFrame, setImageFrame, m_frame)
ODDB_GET_SET(OdDbRasterVariables, OdInt16, imageQuality, setImageQuality, m_quality)
ODDB_GET_SET(OdDbRasterVariables, OdInt16, userScale, setUserScale, m_units)

void OdDbRasterVariables::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  // The version goes ahead of the settings because the reader checks it before it reads them.
  pFiler->wrInt16(kVersion);
  pFiler->wrInt16(m_frame);
  pFiler->wrInt16(m_quality);
  pFiler->wrInt16(m_units);
}

OdResult OdDbRasterVariables::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kVersion, OD_T("OdDbRasterVariables")))
    return status(pFiler);
  m_frame = pFiler->rdInt16();
  m_quality = pFiler->rdInt16();
  m_units = pFiler->rdInt16();
  return status(pFiler);
}

void OdDbRasterVariables::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbRasterVariables"));
  pFiler->wrInt32(90, 0);
  pFiler->wrInt16(70, m_frame);
  pFiler->wrInt16(71, m_quality);
  pFiler->wrInt16(72, m_units);
}

OdResult OdDbRasterVariables::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Starting from the current values lets a group that is absent from the record keep its setting.
  OdInt16 frame = m_frame, quality = m_quality, units = m_units;
  res = rdDxfSection(pFiler, OD_T("AcDbRasterVariables"), [&](int code) {
    switch (code)
    {
    case 70: frame = pFiler->rdInt16(); break;
    case 71: quality = pFiler->rdInt16(); break;
    case 72: units = pFiler->rdInt16(); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // All three are checked before the first is stored: frame 2, quality 1 and units 21 are refused
  // together, and the frame does not change either.
  if (frame < 0 || frame > 2 || quality < 0 || quality > 1 || units < 0 || units > 20)
    return eInvalidInput;
  m_frame = frame;
  m_quality = quality;
  m_units = units;
  return eOk;
}
