/*
 * Holds one list macro and no data or code of its own: a user defines a four-argument X, expands
 * ODDB_REGVAR_LIST(X) and gets one piece of code per variable, in list order. With X(N, T, C, D)
 * defined as "T m_##N = D;", the ATTDIA row becomes "bool m_ATTDIA = false;"; another X can turn
 * the same row into a read or write call. Whatever is generated this way stays in step, because
 * name, type, type code and default are given in one place. The include supplies the Od types that
 * the rows name, so they must be known wherever the list is expanded.
 */
#ifndef OD_DB_REGISTRY_VARS_H
#define OD_DB_REGISTRY_VARS_H

// The registry variables of the host services: per-application system
// variables that are not stored in drawings, in the order in which the
// program reads, writes and restores them:
//   X(NAME, CType, typeCode, default)
// Type codes are those of the result buffers: 280 8-bit integer, 290 bool,
// 5001 double, 5003 16-bit integer, 5005 string, 5010 32-bit integer.
#include "OdaCommon.h"

// CType and type code must agree within a row, as nothing here checks them: OdInt16 goes with
// 5003, OdInt32 with 5010, OdInt8 with 280. Every row but the last ends in a backslash, so a row
// added at the end needs one put on the row before it. A // comment inside the list would swallow
// the rows after it, since lines are joined before comments are removed. Names must be unique and
// valid identifiers to be pasted into members. The two casts keep the bit pattern of values too
// large for OdInt32: 0xc2adadad becomes -1028805203.
#define ODDB_REGVAR_LIST(X)                                                 \
  X(PLOTTRANSPARENCYOVERRIDE, OdInt16, 5003, 1)                             \
  X(ATTREQ, bool, 290, true)                                                \
  X(ATTDIA, bool, 290, false)                                               \
  X(BLIPMODE, bool, 290, false)                                             \
  X(DELOBJ, bool, 290, true)                                                \
  X(FILEDIA, bool, 290, true)                                               \
  X(COORDS, OdInt16, 5003, 1)                                               \
  X(DRAGMODE, OdInt16, 5003, 2)                                             \
  X(OSMODE, OdInt16, 5003, 37)                                              \
  X(PICKFIRST, bool, 290, true)                                             \
  X(PICKBOX, OdInt16, 5003, 3)                                              \
  X(APERTURE, OdInt16, 5003, 10)                                            \
  X(PICKADD, OdInt16, 5003, 2)                                              \
  X(PICKSTYLE, OdInt16, 5003, 1)                                            \
  X(LWDISPSCALE, double, 5001, 0.55)                                        \
  X(LWDEFAULT, OdInt32, 5010, 25)                                           \
  X(FONTALT, OdString, 5005, OdString(L"simplex.shx"))                      \
  X(PLINETYPE, OdInt16, 5003, 2)                                            \
  X(PLINEREVERSEWIDTHS, bool, 290, false)                                   \
  X(PROXYSHOW, OdInt32, 5010, 1)                                            \
  X(TEXTFILL, bool, 290, true)                                              \
  X(GRIPHOVER, OdInt16, 5003, 3)                                            \
  X(GRIPOBJLIMIT, OdInt16, 5003, 100)                                       \
  X(GRIPTIPS, OdInt16, 5003, 1)                                             \
  X(HPASSOC, OdInt16, 5003, 1)                                              \
  X(LOCALROOTPREFIX, OdString, 5005, OdString())                            \
  X(LOGFILEMODE, OdInt16, 5003, 0)                                          \
  X(MAXHATCHDENSITY, OdInt32, 5010, 100000)                                 \
  X(SILHGENMODE, OdInt16, 5003, 0)                                          \
  X(SMOOTHMESHCONVERT, OdInt16, 5003, 0)                                    \
  X(SILHWIDTH, OdInt16, 5003, -4)                                           \
  X(FIELDDISPLAY, OdInt16, 5003, 1)                                         \
  X(UCSVIEW, OdInt16, 5003, 1)                                              \
  X(GRIPBLOCK, OdInt16, 5003, 0)                                            \
  X(GRIPCOLOR, OdInt16, 5003, 160)                                          \
  X(GRIPCONTOUR, OdInt16, 5003, 251)                                        \
  X(GRIPDYNCOLOR, OdInt16, 5003, 140)                                       \
  X(GRIPHOT, OdInt16, 5003, 1)                                              \
  X(GRIPS, OdInt16, 5003, 1)                                                \
  X(GRIPSIZE, OdInt16, 5003, 5)                                             \
  X(SAVEFIDELITY, OdInt16, 5003, 1)                                         \
  X(DWFOSNAP, bool, 290, true)                                              \
  X(DGNOSNAP, bool, 290, true)                                              \
  X(OLEQUALITY, OdInt8, 280, 3)                                             \
  X(OLEHIDE, OdInt8, 280, 0)                                                \
  X(ISAVEPERCENT, OdInt16, 5003, 50)                                        \
  X(DEMANDLOAD, OdInt16, 5003, 3)                                           \
  X(LAYLOCKFADECTL, OdInt16, 5003, 50)                                      \
  X(THUMBSIZE, OdInt16, 5003, 3)                                            \
  X(PUBLISHHATCH, OdInt16, 5003, 1)                                         \
  X(OPENPARTIAL, OdInt16, 5003, 1)                                          \
  X(DGNIMPORTMAX, double, 5001, 0.0)                                        \
  X(PLINECONVERTMODE, OdInt16, 5003, 0)                                     \
  X(PDFOSNAP, bool, 290, true)                                              \
  X(XFADECTL, OdInt16, 5003, 50)                                            \
  X(XDWGFADECTL, OdInt16, 5003, 50)                                         \
  X(PARAMETERCOPYMODE, OdInt16, 5003, 1)                                    \
  X(OBJECTISOLATIONMODE, OdInt16, 5003, 0)                                  \
  X(ARRAYTYPE, OdInt16, 5003, 0)                                            \
  X(POINTCLOUDAUTOUPDATE, OdInt16, 5003, 1)                                 \
  X(POINTCLOUDDENSITY, OdInt16, 5003, 15)                                   \
  X(POINTCLOUDLOCK, OdInt16, 5003, 0)                                       \
  X(POINTCLOUDRTDENSITY, OdInt16, 5003, 5)                                  \
  X(ARRAYASSOCIATIVITY, OdInt16, 5003, 1)                                   \
  X(POINTCLOUDBOUNDARY, OdInt16, 5003, 1)                                   \
  X(POINTCLOUDPOINTMAX, OdInt32, 5010, 1500000)                             \
  X(TEXTALIGNMODE, OdInt16, 5003, 9)                                        \
  X(LINESMOOTHING, OdInt16, 5003, 0)                                        \
  X(HPLINETYPE, OdInt16, 5003, 0)                                           \
  X(POINTCLOUDPOINTMAXLEGACY, OdInt32, 5010, 1500000)                       \
  X(POINTCLOUDLOD, OdInt16, 5003, 10)                                       \
  X(REVCLOUDCREATEMODE, OdInt16, 5003, 1)                                   \
  X(REVCLOUDGRIPS, OdInt16, 5003, 1)                                        \
  X(LTGAPSELECTION, bool, 290, false)                                       \
  X(SELECTIONEFFECTCOLOR, OdInt16, 5003, 0)                                 \
  X(SELECTIONEFFECT, OdInt16, 5003, 1)                                      \
  X(IMAGEHLT, OdInt16, 5003, 0)                                             \
  X(HPMAXCONTOURPOINTS, OdInt32, 5010, 100000)                              \
  X(HPCUTPOINTSLIMIT, OdInt32, 5010, 7500)                                  \
  X(HPSMOOTHEVALUATE, OdInt16, 5003, 0)                                     \
  X(HPNEWDRAW, bool, 290, true)                                             \
  X(SAVEROUNDTRIP, bool, 290, true)                                         \
  X(R12SaveDeviation, double, 5001, 0.0)                                    \
  X(R12SaveAccuracy, OdInt16, 5003, 8)                                      \
  X(AcisSaveAsMode, OdInt16, 5003, 0)                                       \
  X(AcisProxyMode, OdInt8, 280, 1)                                          \
  X(PLINECACHE, bool, 290, false)                                           \
  X(DxfTextAdjustAlignment, bool, 290, false)                               \
  X(RecomputeDimBlocksRequired, bool, 290, true)                            \
  X(AllowSavingEmptyAcisObjects, bool, 290, false)                          \
  X(RestoreHatchFromBlkRef, bool, 290, true)                                \
  X(MtMode, OdInt16, 5003, 1)                                               \
  X(NegativeHandlesReserved, bool, 290, false)                              \
  X(VerticalApplicationsMode, OdInt32, 5010, -5)                            \
  X(EnableAcisAudit, bool, 290, false)                                      \
  X(HonourLockedLayer, bool, 290, false)                                    \
  X(TableIndicator, bool, 290, true)                                        \
  X(TableLinkIndicator, bool, 290, true)                                    \
  X(TableSelectIndicator, bool, 290, true)                                  \
  X(TableIndicatorColor, OdInt32, 5010, static_cast<OdInt32>(0xc2adadadu))  \
  X(FieldIndicatorColor, OdInt32, 5010, static_cast<OdInt32>(0xc2c0c0c0u))  \
  X(PDFIMPORTIMAGEPATH, OdString, 5005, OdString())                         \
  X(PartialViewingMode, bool, 290, false)                                   \
  X(LineType3dPline, bool, 290, false)                                      \
  X(XREFREGAPPCTL, OdInt16, 5003, 0)                                        \
  X(TRACEPAPERCTL, OdInt8, 280, 20)                                         \
  X(TRACEFADECTL, OdInt8, 280, 40)                                          \
  X(TRACEOSNAP, OdInt8, 280, 0)

#endif
