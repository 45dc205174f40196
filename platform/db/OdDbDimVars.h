/*
 * Describes every dimension variable once, as a row of a macro table, and expands that table
 * wherever code is needed for each variable. OdDbDimVarValues gets one data member per row, and
 * the dimension style record expands the same rows into its accessors over such a struct. The
 * namespace OdDbDimVars gives the rows a run-time face: a name or group code is turned into an
 * index, and the index into the row's description. The two filing functions move a whole struct
 * through a filer in row order, so that order is shared by the members, the indexes and the filed
 * data.
 */
#ifndef OD_DB_DIM_VARS_H
#define OD_DB_DIM_VARS_H

// The dimension variables, one table for the dimension style records, the
// database's header (DIMxxx variables) and the dimension overrides:
//   X(UPPER, lower, Cap, CType, Kind, dxfGroupCode, englishDefault, metricDefault)
// UPPER is the name after "DIM" (DIMASZ: ASZ), lower the short name ("asz"),
// Cap the spelling of the record accessors (dimasz()/setDimasz()). Kind is
// how the value is filed and exchanged: Dbl double, I16 16-bit integer,
// Bool, Str text, Id object id (block, text style or linetype), Clr colour,
// Lw lineweight.
#include "OdCmColor.h"
#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdString.h"

// A new variable is one new row, and its place matters: inserting it anywhere but at the end
// shifts the index and filing position of all rows after it. Its group code must be unused,
// because lookup by code relies on no code occurring twice. Each row but the last ends in a
// backslash with nothing after it. An argument may hold a comma only inside parentheses or a
// character literal, as ',' in DSEP does. For example, the ASZ row yields the member "double asz"
// here, and dimasz(), setDimasz(), getDIMASZ() and setDIMASZ() in the style record.
#define ODDB_DIMVAR_LIST(X)                                                                  \
  X(ADEC, adec, Adec, OdInt16, I16, 179, 0, 0)                                               \
  X(ALT, alt, Alt, bool, Bool, 170, false, false)                                            \
  X(ALTD, altd, Altd, OdUInt16, I16, 171, 2, 3)                                              \
  X(ALTF, altf, Altf, double, Dbl, 143, 25.4, 0.03937007874)                                 \
  X(ALTRND, altrnd, Altrnd, double, Dbl, 148, 0.0, 0.0)                                      \
  X(ALTTD, alttd, Alttd, OdUInt16, I16, 274, 2, 3)                                           \
  X(ALTTZ, alttz, Alttz, OdUInt8, I16, 286, 0, 0)                                            \
  X(ALTU, altu, Altu, OdUInt16, I16, 273, 2, 2)                                              \
  X(ALTZ, altz, Altz, OdUInt8, I16, 285, 0, 0)                                               \
  X(APOST, apost, Apost, OdString, Str, 4, OdString(), OdString())                           \
  X(ASZ, asz, Asz, double, Dbl, 41, 0.18, 2.5)                                               \
  X(ATFIT, atfit, Atfit, OdUInt16, I16, 289, 3, 3)                                           \
  X(AUNIT, aunit, Aunit, OdUInt16, I16, 275, 0, 0)                                           \
  X(AZIN, azin, Azin, OdUInt16, I16, 79, 0, 0)                                               \
  X(BLK, blk, Blk, OdDbObjectId, Id, 342, OdDbObjectId(), OdDbObjectId())                    \
  X(BLK1, blk1, Blk1, OdDbObjectId, Id, 343, OdDbObjectId(), OdDbObjectId())                 \
  X(BLK2, blk2, Blk2, OdDbObjectId, Id, 344, OdDbObjectId(), OdDbObjectId())                 \
  X(CEN, cen, Cen, double, Dbl, 141, 0.09, 2.5)                                              \
  X(CLRD, clrd, Clrd, OdCmColor, Clr, 176, odDbByBlockColor(), odDbByBlockColor())           \
  X(CLRE, clre, Clre, OdCmColor, Clr, 177, odDbByBlockColor(), odDbByBlockColor())           \
  X(CLRT, clrt, Clrt, OdCmColor, Clr, 178, odDbByBlockColor(), odDbByBlockColor())           \
  X(DEC, dec, Dec, OdUInt16, I16, 271, 4, 2)                                                 \
  X(DLE, dle, Dle, double, Dbl, 46, 0.0, 0.0)                                                \
  X(DLI, dli, Dli, double, Dbl, 43, 0.38, 3.75)                                              \
  X(DSEP, dsep, Dsep, OdInt16, I16, 278, '.', ',')                                           \
  X(EXE, exe, Exe, double, Dbl, 44, 0.18, 1.25)                                              \
  X(EXO, exo, Exo, double, Dbl, 42, 0.0625, 0.625)                                           \
  X(FRAC, frac, Frac, OdUInt16, I16, 276, 0, 0)                                              \
  X(GAP, gap, Gap, double, Dbl, 147, 0.09, 0.625)                                            \
  X(JUST, just, Just, OdUInt16, I16, 280, 0, 0)                                              \
  X(LDRBLK, ldrblk, Ldrblk, OdDbObjectId, Id, 341, OdDbObjectId(), OdDbObjectId())           \
  X(LFAC, lfac, Lfac, double, Dbl, 144, 1.0, 1.0)                                            \
  X(LIM, lim, Lim, bool, Bool, 72, false, false)                                             \
  X(LUNIT, lunit, Lunit, OdUInt16, I16, 277, 2, 2)                                           \
  X(LWD, lwd, Lwd, OdDb::LineWeight, Lw, 371, OdDb::kLnWtByBlock, OdDb::kLnWtByBlock)        \
  X(LWE, lwe, Lwe, OdDb::LineWeight, Lw, 372, OdDb::kLnWtByBlock, OdDb::kLnWtByBlock)        \
  X(POST, post, Post, OdString, Str, 3, OdString(), OdString())                              \
  X(RND, rnd, Rnd, double, Dbl, 45, 0.0, 0.0)                                                \
  X(SAH, sah, Sah, bool, Bool, 173, false, false)                                            \
  X(SCALE, scale, Scale, double, Dbl, 40, 1.0, 1.0)                                          \
  X(SD1, sd1, Sd1, bool, Bool, 281, false, false)                                            \
  X(SD2, sd2, Sd2, bool, Bool, 282, false, false)                                            \
  X(SE1, se1, Se1, bool, Bool, 75, false, false)                                             \
  X(SE2, se2, Se2, bool, Bool, 76, false, false)                                             \
  X(SOXD, soxd, Soxd, bool, Bool, 175, false, false)                                         \
  X(TAD, tad, Tad, OdUInt16, I16, 77, 0, 1)                                                  \
  X(TDEC, tdec, Tdec, OdUInt16, I16, 272, 4, 2)                                              \
  X(TFAC, tfac, Tfac, double, Dbl, 146, 1.0, 1.0)                                            \
  X(TIH, tih, Tih, bool, Bool, 73, true, false)                                              \
  X(TIX, tix, Tix, bool, Bool, 174, false, false)                                            \
  X(TM, tm, Tm, double, Dbl, 48, 0.0, 0.0)                                                   \
  X(TMOVE, tmove, Tmove, OdUInt16, I16, 279, 0, 0)                                           \
  X(TOFL, tofl, Tofl, bool, Bool, 172, false, true)                                          \
  X(TOH, toh, Toh, bool, Bool, 74, true, false)                                              \
  X(TOL, tol, Tol, bool, Bool, 71, false, false)                                             \
  X(TOLJ, tolj, Tolj, OdUInt8, I16, 283, 1, 0)                                               \
  X(TP, tp, Tp, double, Dbl, 47, 0.0, 0.0)                                                   \
  X(TSZ, tsz, Tsz, double, Dbl, 142, 0.0, 0.0)                                               \
  X(TVP, tvp, Tvp, double, Dbl, 145, 0.0, 0.0)                                               \
  X(TXSTY, txsty, Txsty, OdDbObjectId, Id, 340, OdDbObjectId(), OdDbObjectId())              \
  X(TXT, txt, Txt, double, Dbl, 140, 0.18, 2.5)                                              \
  X(TZIN, tzin, Tzin, OdUInt8, I16, 284, 0, 8)                                               \
  X(UPT, upt, Upt, bool, Bool, 288, false, false)                                            \
  X(ZIN, zin, Zin, OdUInt8, I16, 78, 0, 8)                                                   \
  X(FXL, fxl, Fxl, double, Dbl, 49, 1.0, 1.0)                                                \
  X(FXLON, fxlon, Fxlon, bool, Bool, 290, false, false)                                      \
  X(JOGANG, jogang, Jogang, double, Dbl, 50, 0.7853981633974483, 0.7853981633974483)         \
  X(TFILL, tfill, Tfill, OdInt16, I16, 69, 0, 0)                                             \
  X(TFILLCLR, tfillclr, Tfillclr, OdCmColor, Clr, 70, odDbByBlockColor(), odDbByBlockColor()) \
  X(ARCSYM, arcsym, Arcsym, OdInt16, I16, 90, 0, 0)                                          \
  X(LTYPE, ltype, Ltype, OdDbObjectId, Id, 345, OdDbObjectId(), OdDbObjectId())              \
  X(LTEX1, ltex1, Ltex1, OdDbObjectId, Id, 346, OdDbObjectId(), OdDbObjectId())              \
  X(LTEX2, ltex2, Ltex2, OdDbObjectId, Id, 347, OdDbObjectId(), OdDbObjectId())              \
  X(TXTDIRECTION, txtdirection, Txtdirection, bool, Bool, 294, false, false)                 \
  X(MZF, mzf, Mzf, double, Dbl, 297, 100.0, 100.0)                                           \
  X(MZS, mzs, Mzs, OdString, Str, 298, OdString(), OdString())                               \
  X(ALTMZF, altmzf, Altmzf, double, Dbl, 295, 100.0, 100.0)                                  \
  X(ALTMZS, altmzs, Altmzs, OdString, Str, 296, OdString(), OdString())                      \
  X(TALN, taln, Taln, bool, Bool, 392, false, false)

// May stand below the table that calls it, because macro text is looked up only where a row's
// defaults are expanded, not where the table is defined. Code that expands those default columns
// must therefore come after this function.
inline OdCmColor odDbByBlockColor() { return OdCmColor(OdCmEntityColor::kByBlock); }

// The values of all dimension variables.
struct OdDbDimVarValues
{
// Takes only the type and the name from a row. The members get no initialiser from it, so numbers,
// switches and lineweights hold nothing definite until the constructor sets them.
#define ODDB_DIMVAR_MEMBER(UPPER, lower, Cap, CType, Kind, code, defE, defM) CType lower;
  // Expands to 79 members, from "OdInt16 adec;" to "bool taln;". The compiler sees them all on
  // this one line, so an error in any row's type or name is reported here.
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_MEMBER)
#undef ODDB_DIMVAR_MEMBER

  // The English (imperial) or metric defaults.
  explicit OdDbDimVarValues(OdDb::MeasurementValue measurement = OdDb::kEnglish);
  // The two default columns differ in more than scale: ASZ is 0.18 or 2.5, but TIH is also true or
  // false and ZIN 0 or 8. Object ids are null in both columns, as no database is passed in which a
  // block or text style could be found.
  void setDefaults(OdDb::MeasurementValue measurement);
};

// Dimension variables by name, for the by-name access of the database and
// the override lists.
namespace OdDbDimVars
{
// Mirrors the Kind column of the table and tells how a value is exchanged, which is not the same
// as the C++ type of its member.
enum Kind
{
  kDbl,
  // Covers members of type OdInt16, OdUInt16 and OdUInt8. The narrow ones, such as zin and tolj,
  // hold 0 to 255 only, so a 16-bit value of 256 would become 0 when assigned to them.
  kI16,
  // Has no item kind of its own in the override lists, where a switch is a 1070 integer.
  kBool,
  kStr,
  // An override list holds the record's handle as a 1005 item, while the member is an object id.
  kId,
  // The member is a whole OdCmColor, but an override list holds just a colour index.
  kClr,
  kLw
};
// One row without its C++ type and defaults. It describes a variable but gives no access to its
// value, so code working by index still has to reach the member itself.
struct Info
{
  const OdChar* name;       // "DIMASZ"
  const OdChar* shortName;  // "asz"
  Kind kind;
  // The largest code in the table is 392, so 16 bits are enough. The lookup by code takes an int,
  // so callers need not narrow first: 65577 cut to 16 bits would turn into 41, the code of DIMASZ.
  OdInt16 groupCode;
};
// The 79 variables in table order.
int count();
// Valid indexes run from 0 to count() - 1. Both lookups below return -1 for a miss, so test their
// result before passing it on. DIMASZ is the eleventh row, so its name and its code 41 both lead
// to index 10.
const Info& info(int index);
// Index by "DIMASZ" (any case) or -1.
int indexOfName(const OdString& name);
// Index by the style record's DXF group code or -1.
int indexOfGroupCode(int groupCode);
}

// A declaration is enough because the filer is only passed by pointer, which spares users of this
// header the filer's own.
class OdDbDwgFiler;
// Files all values in table order (the same for every filer kind).
void odDbDimVarsDwgOut(const OdDbDimVarValues& values, OdDbDwgFiler* pFiler);
// Has to take the values in the order odDbDimVarsDwgOut puts them. After a row is inserted or
// moved, data filed with the earlier table no longer lines up with the members from that row on.
void odDbDimVarsDwgIn(OdDbDimVarValues& values, OdDbDwgFiler* pFiler);

#endif
