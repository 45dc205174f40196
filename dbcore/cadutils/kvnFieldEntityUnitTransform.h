#ifndef KVN_FIELD_ENTITY_UNIT_TRANSFORM_H
#define KVN_FIELD_ENTITY_UNIT_TRANSFORM_H

// The unit state of an entity with unit-bearing values (distances, weights,
// area densities, areas, densities, volumes) and the unit helpers that
// entities, property sources, commands and importers share.
//
// An owner keeps one transform as a plain member, calls Reset when it is
// created in a drawing, files it inside its own record and, in its transform
// handling, converts its values when the drawing's units changed:
//
//   if (m_units.ODAUnitChanged(database()))
//     m_width = m_units.convertDistance(m_width);
//
// Values stored in a known unit (a settings file, an imported table) are
// converted after initConvertFrom(db, thatUnit). The unit of a drawing is its
// INSUNITS, read through the application (metres without a drawing).
#include "OdArray.h"
#include "OdDb.h"
#include "OdString.h"

#include <QStringList>

class OdDbDatabase;
class OdDbDwgFiler;

class kvnFieldEntityUnitTransform
{
public:
  // Factors 1.0, last unit inches.
  kvnFieldEntityUnitTransform() = default;

  // Factors 1.0, last unit the drawing's.
  void Reset(OdDbDatabase* pDb);
  // Values given in from are converted into the drawing's unit afterwards.
  void initConvertFrom(OdDbDatabase* pDb, OdDb::UnitsValue from);
  // The same for a unit as a settings file holds it: a number outside the
  // platform's units converts nothing.
  void initConvertFromStored(OdDbDatabase* pDb, int stored);
  // True when the drawing's unit is no longer the last unit: the factors then
  // convert from the last unit, which becomes the drawing's. False resets the
  // distance and weight factors only.
  bool ODAUnitChanged(OdDbDatabase* pDb);
  OdDb::UnitsValue getLastUnit() const { return m_lastUnit; }

  double convertDistance(double x) const { return x * m_distanceFactor; }
  double convertWeight(double x) const { return x * m_weightFactor; }
  double convertAreaDensity(double x) const { return x * m_areaDensityFactor; }
  double convertArea(double x) const { return x * m_areaFactor; }
  double convertDensity(double x) const { return x / (m_distanceFactor * m_distanceFactor); }
  // A volume in cubic units of the last unit into cubic drawing units.
  double convertVolume(double x) const { return x * m_distanceFactor * m_distanceFactor * m_distanceFactor; }

  double distanceFactor() const { return m_distanceFactor; }
  double weightFactor() const { return m_weightFactor; }
  double areaDensityFactor() const { return m_areaDensityFactor; }
  double areaFactor() const { return m_areaFactor; }
  double displayBaseFactor() const { return m_displayBaseFactor; }

  // A version word and the six members. A negative version reads nothing
  // more. A damaged record (short, of other kinds, factors that are no
  // finite numbers, a unit outside the platform's list) changes nothing:
  // the filer keeps the read error and the result is false.
  bool dwgOutFields(OdDbDwgFiler* pFiler) const;
  bool dwgInFields(OdDbDwgFiler* pFiler);

  // ---- unit helpers (a null drawing counts as one in metres)
  // Units per metre: inches, feet, millimetres, centimetres, metres,
  // kilometres and yards; 1.0 for every other value.
  static double getAbsoluteValue(OdDb::UnitsValue units);
  // Millimetres to kilometres.
  static bool isDecimalUnit(OdDb::UnitsValue units);
  static bool isDecimalUnit(OdDbDatabase* pDb);
  // A length in metres in drawing units.
  static double getDefaultDistance(OdDbDatabase* pDb, double metres);
  // Clamps value (drawing units) to limits in metres; the upper limit last.
  static void ValidateDistance(OdDbDatabase* pDb, double& value, double minMetres, double maxMetres);
  static void ValidateDistance(OdDb::UnitsValue units, double& value, double minMetres, double maxMetres);

  // Display masks: in a metric drawing 0x1 centimetres, 0x2 millimetres,
  // 0x4 metres, 0x8 kilometres; otherwise 0x10 inches, 0x20 feet, 0x40
  // yards. The largest unit of the drawing's group wins; with none of its
  // bits set, the drawing unit is shown.
  enum DisplayMask
  {
    kDisplayCentimeters = 0x1,
    kDisplayMillimeters = 0x2,
    kDisplayMeters = 0x4,
    kDisplayKilometers = 0x8,
    kDisplayInches = 0x10,
    kDisplayFeet = 0x20,
    kDisplayYards = 0x40
  };
  // The unit that mask chooses in the drawing.
  static OdDb::UnitsValue displayUnit(OdDbDatabase* pDb, int mask);
  // x (drawing units) in the display unit of mask.
  static double fixDistance(OdDbDatabase* pDb, double x, int mask);
  // "mm", "cm", "m", "km", "in", "ft", "ya" or empty.
  static OdString getDistanceSuffix(OdDbDatabase* pDb, int mask);
  // Square drawing units in square metres (metric) or square feet.
  static double fixArea(OdDbDatabase* pDb, double area);
  static double fixAreaDensity(OdDbDatabase* pDb, double value);
  static OdString getAreaSuffix(OdDbDatabase* pDb, bool inBaseUnit);
  static OdString getVolumSuffix(OdDbDatabase* pDb, bool inBaseUnit);
  static OdString getWeightSuffix(OdDbDatabase* pDb);
  static OdString getAreaDensitySuffix(OdDbDatabase* pDb);

  // The value as the drawing formats lengths; precision >= 0 formats with
  // that LUPREC, which is restored afterwards. Empty without a drawing.
  static OdString linearFormat(OdDbDatabase* pDb, double value, int precision);

  // The precision texts of a linear-unit kind (LUNITS 2 to 5; none for 1).
  static QStringList getPrecisionList(short kind);
  static void addPrecisionList(short kind, OdArray<OdString>& list);
  // Index of the first entry with that text (case folded), or -1.
  static int findPrecisionElement(const OdString& text);
  // Precision of that text's entry, 0 when there is none.
  static int getPrecisionFromString(const OdString& text);
  // Text of the entry with that kind and precision, or empty.
  static OdString getPrecisionToString(short kind, int precision);

private:
  static OdDb::UnitsValue unitsOf(OdDbDatabase* pDb);

  double m_distanceFactor = 1.0;
  double m_weightFactor = 1.0;
  double m_areaDensityFactor = 1.0;
  double m_areaFactor = 1.0;
  double m_displayBaseFactor = 1.0;
  OdDb::UnitsValue m_lastUnit = OdDb::kUnitsInches;
};

#endif
