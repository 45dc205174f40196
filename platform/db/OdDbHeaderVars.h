#ifndef OD_DB_HEADER_VARS_H
#define OD_DB_HEADER_VARS_H

// The header variables of a drawing (besides the dimension variables of
// OdDbDimVars.h), filed in the drawing header:
//   X(NAME, CType, Kind, englishDefault, metricDefault)
// Kinds as in OdDbDimVars.h, plus Pt3/Pt2/Vec3 points and vectors, Tr
// transparency. Each becomes getNAME()/setNAME() on OdDbDatabase and
// getSysVar("NAME")/setSysVar("NAME", ...).
#include "OdCmColor.h"
#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#define ODDB_HEADERVAR_LIST(X)                                                                    \
  X(ANGBASE, double, Dbl, 0.0, 0.0)                                                               \
  X(ANGDIR, bool, Bool, false, false)                                                             \
  X(ATTMODE, OdInt16, I16, 1, 1)                                                                  \
  X(AUNITS, OdInt16, I16, 0, 0)                                                                   \
  X(AUPREC, OdInt16, I16, 0, 0)                                                                   \
  X(CECOLOR, OdCmColor, Clr, OdCmColor(), OdCmColor())                                            \
  X(CELTSCALE, double, Dbl, 1.0, 1.0)                                                             \
  X(CELTYPE, OdDbObjectId, Id, OdDbObjectId(), OdDbObjectId())                                    \
  X(CELWEIGHT, OdDb::LineWeight, Lw, OdDb::kLnWtByLayer, OdDb::kLnWtByLayer)                      \
  X(CETRANSPARENCY, OdCmTransparency, Tr, OdCmTransparency(), OdCmTransparency())                 \
  X(CLAYER, OdDbObjectId, Id, OdDbObjectId(), OdDbObjectId())                                     \
  X(CMATERIAL, OdDbObjectId, Id, OdDbObjectId(), OdDbObjectId())                                  \
  X(CPLOTSTYLE, OdString, Str, OdString(L"ByLayer"), OdString(L"ByLayer"))                        \
  X(CSHADOW, OdInt16, I16, 0, 0)                                                                  \
  X(DIMASSOC, OdInt16, I16, 2, 2)                                                                 \
  X(DIMSTYLE, OdDbObjectId, Id, OdDbObjectId(), OdDbObjectId())                                   \
  X(DISPSILH, bool, Bool, false, false)                                                           \
  X(ELEVATION, double, Dbl, 0.0, 0.0)                                                             \
  X(EXTMAX, OdGePoint3d, Pt3, OdGePoint3d(-1.e20, -1.e20, -1.e20), OdGePoint3d(-1.e20, -1.e20, -1.e20)) \
  X(EXTMIN, OdGePoint3d, Pt3, OdGePoint3d(1.e20, 1.e20, 1.e20), OdGePoint3d(1.e20, 1.e20, 1.e20)) \
  X(FACETRES, double, Dbl, 0.5, 0.5)                                                              \
  X(FILLMODE, bool, Bool, true, true)                                                             \
  X(HYPERLINKBASE, OdString, Str, OdString(), OdString())                                         \
  X(IMAGEFRAME, OdInt16, I16, 1, 1)                                                               \
  X(INDEXCTL, OdInt16, I16, 0, 0)                                                                 \
  X(INSBASE, OdGePoint3d, Pt3, OdGePoint3d(), OdGePoint3d())                                      \
  X(INSUNITS, OdDb::UnitsValue, I16, OdDb::kUnitsInches, OdDb::kUnitsMillimeters)                 \
  X(ISOLINES, OdInt16, I16, 4, 4)                                                                 \
  X(LIGHTINGUNITS, OdInt16, I16, 2, 2)                                                            \
  X(LIMMAX, OdGePoint2d, Pt2, OdGePoint2d(12.0, 9.0), OdGePoint2d(420.0, 297.0))                  \
  X(LIMMIN, OdGePoint2d, Pt2, OdGePoint2d(), OdGePoint2d())                                       \
  X(LTSCALE, double, Dbl, 1.0, 1.0)                                                               \
  X(LUNITS, OdInt16, I16, 2, 2)                                                                   \
  X(LUPREC, OdInt16, I16, 4, 4)                                                                   \
  X(LWDISPLAY, bool, Bool, false, false)                                                          \
  X(MAXACTVP, OdInt16, I16, 64, 64)                                                               \
  X(MEASUREMENT, OdDb::MeasurementValue, I16, OdDb::kEnglish, OdDb::kMetric)                      \
  X(MIRRTEXT, bool, Bool, false, false)                                                           \
  X(MSLTSCALE, bool, Bool, true, true)                                                            \
  X(ORTHOMODE, bool, Bool, false, false)                                                          \
  X(PDMODE, OdInt16, I16, 0, 0)                                                                   \
  X(PDSIZE, double, Dbl, 0.0, 0.0)                                                                \
  X(PELEVATION, double, Dbl, 0.0, 0.0)                                                            \
  X(PLINEWID, double, Dbl, 0.0, 0.0)                                                              \
  X(PROJECTNAME, OdString, Str, OdString(), OdString())                                           \
  X(PSLTSCALE, bool, Bool, true, true)                                                            \
  X(PSTYLEMODE, bool, Bool, true, true)                                                           \
  X(PSVPSCALE, double, Dbl, 0.0, 0.0)                                                             \
  X(SPLINESEGS, OdInt16, I16, 8, 8)                                                               \
  X(SURFTAB1, OdInt16, I16, 6, 6)                                                                 \
  X(SURFTAB2, OdInt16, I16, 6, 6)                                                                 \
  X(TEXTSIZE, double, Dbl, 0.2, 2.5)                                                              \
  X(TEXTSTYLE, OdDbObjectId, Id, OdDbObjectId(), OdDbObjectId())                                  \
  X(THICKNESS, double, Dbl, 0.0, 0.0)                                                             \
  X(TILEMODE, bool, Bool, true, true)                                                             \
  X(UCSORG, OdGePoint3d, Pt3, OdGePoint3d(), OdGePoint3d())                                       \
  X(UCSXDIR, OdGeVector3d, Vec3, OdGeVector3d(1, 0, 0), OdGeVector3d(1, 0, 0))                    \
  X(UCSYDIR, OdGeVector3d, Vec3, OdGeVector3d(0, 1, 0), OdGeVector3d(0, 1, 0))                    \
  X(UNITMODE, OdInt16, I16, 0, 0)                                                                 \
  X(VISRETAIN, bool, Bool, true, true)                                                            \
  X(XCLIPFRAME, OdUInt8, I16, 2, 2)                                                               \
  X(XDWGFADECTL, OdInt16, I16, 70, 70)

struct OdDbHeaderVarValues
{
#define ODDB_HEADERVAR_MEMBER(NAME, CType, Kind, defE, defM) CType NAME;
  ODDB_HEADERVAR_LIST(ODDB_HEADERVAR_MEMBER)
#undef ODDB_HEADERVAR_MEMBER

  explicit OdDbHeaderVarValues(OdDb::MeasurementValue measurement = OdDb::kEnglish);
  void setDefaults(OdDb::MeasurementValue measurement);
};

#endif
