#ifndef IKVN_DRAWING_UNITS_H
#define IKVN_DRAWING_UNITS_H

// The drawing's unit: its one reader (kvnDrawingUnit) and writer (kvnChangeDrawingUnit),
// the units check of a drawing read, the conversion factors and model space scaled
// from one unit to another.
// The application is the provider (kvnFindService<IkvnDrawingUnits>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "OdDbDatabase.h"
#include "kvnServices.h"

#include <QtPlugin>

#define KVN_DRAWINGUNITS_IID "kvn.IDrawingUnits"

class IkvnDrawingUnits
{
public:
  virtual ~IkvnDrawingUnits() = default;

  static constexpr const char* serviceId() { return KVN_DRAWINGUNITS_IID; }

  // The drawing's unit as stored (INSUNITS); metres without a drawing. The
  // only read of the variable: everything else asks kvnDrawingUnit.
  static OdDb::UnitsValue storedDrawingUnit(const OdDbDatabase* pDb)
  {
    return pDb ? pDb->getINSUNITS() : OdDb::kUnitsMeters;
  }
  // The drawing's insertion units; metres without a drawing.
  virtual OdDb::UnitsValue drawingUnits(OdDbDatabase* pDb) const { return storedDrawingUnit(pDb); }

  // Checks a drawing's insertion units: decimal linear units for feet,
  // millimetres, centimetres, metres, kilometres and yards; a warning box
  // for units the program does not work in. Inches are left alone.
  virtual void checkDrawingUnits(OdDbDatabase* pDb) { (void)pDb; }

  // Units per metre of the target over those of the source (inches, feet,
  // millimetres, centimetres, kilometres, yards; any other unit counts as metres).
  virtual double unitConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to) const
  {
    (void)from; (void)to;
    return 1.0;
  }
  // Scales model space from one unit to the other, multi-representation
  // block references left alone; units outside the table are refused with a warning.
  virtual void convertModelSpaceUnits(OdDbDatabase* pDb, OdDb::UnitsValue from, OdDb::UnitsValue to)
  {
    (void)pDb; (void)from; (void)to;
  }
  // The table managers' name of the unit conversion.
  void convertDrawingUnits(OdDbDatabase* pDb, OdDb::UnitsValue from, OdDb::UnitsValue to)
  {
    convertModelSpaceUnits(pDb, from, to);
  }
  double unitsConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to) const
  {
    return unitConversionFactor(from, to);
  }
};

Q_DECLARE_INTERFACE(IkvnDrawingUnits, KVN_DRAWINGUNITS_IID)

// The drawing's unit, read one way everywhere: the units service's answer, the
// stored INSUNITS without one; metres without a drawing.
inline OdDb::UnitsValue kvnDrawingUnit(OdDbDatabase* pDb)
{
  if (const IkvnDrawingUnits* units = kvnFindService<IkvnDrawingUnits>())
    return units->drawingUnits(pDb);
  return IkvnDrawingUnits::storedDrawingUnit(pDb);
}

// The one writer of the drawing's unit (the units dialog, the console's
// "units", ScaleUnits, and every new drawing: templates, productions, scratch
// and imported drawings): INSUNITS and the display units in "DISPUNITS" (a
// field) written once, with or without the application; a "DISPUNITS" entry
// of another class raises the wrong-class error. With convert, a new unit and
// the application, model space is scaled from the old unit to the new (each
// entity already sees the new unit when it is transformed) and the blocks'
// graphics refreshed. True when the unit changed.
bool kvnChangeDrawingUnit(OdDbDatabase* pDb, OdDb::UnitsValue units, bool convert);

#endif
