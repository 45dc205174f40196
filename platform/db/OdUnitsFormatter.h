#ifndef OD_UNITS_FORMATTER_H
#define OD_UNITS_FORMATTER_H

// Formatting and parsing of lengths, angles and areas the way a drawing shows
// them. Independent of the locale: the decimal separator is "." unless one is
// given.
//
// Linear units (LUNITS): 1 scientific "1.5500E+01", 2 decimal "15.5000",
// 3 engineering "1'-3.5000\"", 4 architectural "1'-3 1/2\"", 5 fractional
// "15 1/2". Lengths in engineering and architectural units are inches. The
// precision is the number of decimals, or for fractions the power of two of
// the denominator (3: 1/8). UNITMODE 1 writes feet and fractions as they are
// typed: "1'3-1/2\"", "15-1/2".
// Zero suppression (DIMZIN): the low two bits tell feet and inches (0 leave
// out zero feet and zero inches, 1 keep both, 2 keep zero feet and leave out
// zero inches, 3 keep zero inches and leave out zero feet); 4 leaves out the
// leading zero of decimals (".5"), 8 the trailing zeros ("12.5").
//
// Angular units (AUNITS), values in radians: 0 decimal degrees "45.0000",
// 1 degrees/minutes/seconds "45d30'15\"", 2 grads "50.0000g", 3 radians
// "0.7854r", 4 surveyor's units "N 45d E". The precision (AUPREC) is the
// number of decimals; for degrees/minutes/seconds and surveyor's units 0 shows
// degrees, 1-2 minutes, 3-4 seconds, 5-8 seconds with precision - 4 decimals.
// Angle zero suppression (DIMAZIN): 1 leaves out leading zeros, 2 trailing zeros.
#include "OdDb.h"
#include "OdGePoint3d.h"
#include "OdRxObject.h"
#include "OdString.h"

#include <climits>

class OdUnitsFormatter;
typedef OdSmartPtr<OdUnitsFormatter> OdUnitsFormatterPtr;

class OdUnitsFormatter : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdUnitsFormatter);

  enum LUnits
  {
    kScientific = 1,
    kDecimal = 2,
    kEngineering = 3,
    kArchitectural = 4,
    kFractional = 5
  };

  enum AUnits
  {
    kDegrees = 0,
    kDegMinSec = 1,
    kGrads = 2,
    kRadians = 3,
    kSurveyors = 4
  };

  enum DimzinValues
  {
    kSuppressFeetAndInches = 0,
    kKeepFeetAndInches = 1,
    kKeepFeetSuppressInches = 2,
    kKeepInchesSuppressFeet = 3,
    kFeetInchesMask = 3,
    kSuppressLeadingZeros = 4,
    kSuppressTrailingZeros = 8
  };

  enum DimazinValues
  {
    kAngSuppressLeadingZeros = 1,
    kAngSuppressTrailingZeros = 2
  };

  // The formatting of a drawing (its LUNITS, LUPREC, AUNITS, ... ).
  virtual OdString formatLinear(double value) const = 0;
  // Throws OdError(eInvalidInput) for text that is no length.
  virtual double unformatLinear(const OdString& text) const = 0;
  virtual OdString formatAngle(double value) const = 0;
  // Throws OdError(eInvalidInput) for text that is no angle.
  virtual double unformatAngle(const OdString& text) const = 0;
  virtual OdString formatArea(double value) const = 0;

  // Stand-alone formatting. decSep replaces "." and thSep, when given, groups
  // thousands of decimal numbers. With suppressNegativeZero a value that
  // rounds to zero is written without its minus sign.
  static OdString formatL(double value, int lUnits, int precision, int dimzin, int unitMode,
                          const OdChar* decSep = nullptr, const OdChar* thSep = nullptr,
                          bool suppressNegativeZero = true);
  static OdString formatLinear(double value, int lUnits, int precision, int dimzin, int unitMode)
  {
    return formatL(value, lUnits, precision, dimzin, unitMode);
  }
  // Reads every linear format: "15.5", "1.55E+01", "1'-3 1/2\"", "1'3-1/2\"",
  // "15 1/2", "15-1/2", "3/4", "1'", "6\"" (feet give inches); throws
  // OdError(eInvalidInput) otherwise.
  static double unformatL(const OdString& text);
  // A length (an angle) as the formatter reads it, every format without one;
  // false, value kept, for text that is no finite length (angle). Never throw.
  static bool tryUnformatLinear(const OdUnitsFormatter* units, const OdString& text, double& value);
  static bool tryUnformatAngle(const OdUnitsFormatter* units, const OdString& text, double& value);

  static OdString formatA(double value, int aUnits, int precision, int dimazin, int unitMode,
                          const OdChar* decSep = nullptr);
  // Reads every angular format ("45", "45d30'15\"", "45°", "50g", "0.7854r",
  // "N 45d E", "E") into radians; throws OdError(eInvalidInput) otherwise.
  static double unformatA(const OdString& text);

  // Areas: decimal square units; engineering and architectural as square
  // inches with square feet: "225.00 sq in (1.5625 sq ft)".
  static OdString formatArea(double value, int lUnits, int precision, int dimzin, int unitMode,
                             const OdChar* decSep = nullptr);

  // Units of INSUNITS: "Millimeters", "mm", and back (names and abbreviations,
  // any letter case). Names of unknown values are empty.
  static OdString unitsName(OdDb::UnitsValue units);
  static OdString unitsAbbreviation(OdDb::UnitsValue units);
  static bool unitsFromName(const OdString& nameOrAbbreviation, OdDb::UnitsValue& units);
  // Metres per unit (1 for kUnitsUndefined).
  static double metersPerUnit(OdDb::UnitsValue units);

protected:
  OdUnitsFormatter() = default;
};

// How many target units one source unit is (1 when either is undefined).
double oddbGetUnitsConversion(OdDb::UnitsValue from, OdDb::UnitsValue to);

// The unit settings of a drawing (LUNITS, LUPREC, AUNITS, AUPREC, DIMZIN, DIMAZIN, UNITMODE).
struct OdDbUnitsSettings
{
  int lUnits = OdUnitsFormatter::kDecimal;
  int luPrec = 4;
  int aUnits = OdUnitsFormatter::kDegrees;
  int auPrec = 0;
  int dimzin = 0;
  int dimazin = 0;
  int unitMode = 0;
};

// The formatter of a drawing's settings. The platform's drawing formatter
// derives from it and takes the values from the drawing's header variables.
class OdDbUnitsFormatter : public OdUnitsFormatter
{
public:
  ODRX_DECLARE_MEMBERS(OdDbUnitsFormatter);

  typedef OdDbUnitsSettings Settings;

  // A formatter with its own settings (a drawing's formatter reads them from the drawing).
  static OdSmartPtr<OdDbUnitsFormatter> createObject(const Settings& settings = Settings());

  virtual Settings settings() const { return m_settings; }
  virtual void setSettings(const Settings& settings) { m_settings = settings; }

  OdString formatLinear(double value) const override;
  double unformatLinear(const OdString& text) const override;
  OdString formatAngle(double value) const override;
  double unformatAngle(const OdString& text) const override;
  OdString formatArea(double value) const override;

  // The platform's short names.
  OdString formatL(double value) const { return formatLinear(value); }
  double unformatL(const OdString& text) const { return unformatLinear(text); }
  OdString formatA(double value) const { return formatAngle(value); }
  double unformatA(const OdString& text) const { return unformatAngle(text); }
  // The three coordinates in the linear format, joined by ",".
  OdString formatPoint(const OdGePoint3d& point) const;

protected:
  OdDbUnitsFormatter() = default;

private:
  Settings m_settings;
};
typedef OdSmartPtr<OdDbUnitsFormatter> OdDbUnitsFormatterPtr;

class OdDbDatabase;
// The formatter of a drawing: reads LUNITS, LUPREC, AUNITS, AUPREC, DIMZIN,
// DIMAZIN and UNITMODE from the database at every call (the database must
// outlive it).
OdDbUnitsFormatterPtr oddbCreateDatabaseUnitsFormatter(OdDbDatabase* pDb);

// Helpers of the units formatter.
class OdUnitsFormatterTool
{
public:
  // A decimal integer (blanks around it allowed) within [minValue, maxValue];
  // throws OdError(eInvalidInput) for other text and values out of range.
  static int toInt(const OdString& text, int minValue = INT_MIN, int maxValue = INT_MAX);
  // A decimal number with '.', whatever the locale; throws OdError(eInvalidInput) otherwise.
  static double toDouble(const OdString& text);
  // "%.<precision>f" with '.', then the DIMZIN bits 4 (leading) and 8 (trailing zeros).
  static OdString formatDecimal(double value, int precision, int dimzin = 0);
  // Trailing zeros of a decimal text removed (and the point when nothing follows it).
  static OdString& removeTrailingZeros(OdString& text);
  // The leading "0" of "0.5" and "-0.5" removed.
  static OdString& removeLeadingZero(OdString& text);
};

#endif
