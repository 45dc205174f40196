#ifndef KVN_VALUE_CONVERTERS_H
#define KVN_VALUE_CONVERTERS_H

// The value-converter registry of the property system, with a built-in
// converter for every name the property patterns use:
//
//   lengths   LENGTH LINEAR RADIUS START END DELTA AXIS X Y Z
//             a number in drawing units, shown with the drawing's units
//             formatter (LUNITS, LUPREC, DIMZIN, UNITMODE)
//   angles    ANGLE ANGULAR (radians, shown with AUNITS and AUPREC)
//   AREA      a number in square drawing units
//   tables    LAYER STYLE (text styles) MATERIAL PLOTSTYLE LINETYPE
//   LINEWEIGHT, TRANSPARENCY, YESNO, HYPERLINK (text as it is)
//
// The stored text of a template call is everything after the name:
// "$(LINEAR,%1,2.0)" shows %1 times 2.0; "$(X,0,%1)" shows the x of the
// point %1 ("x,y,z"; a leading flag before the three coordinates is passed
// over); "$(START,angle,%1)" shows %1 as an angle, "$(START,x,%1)" the x of a
// point or the number itself; "$(PLOTSTYLE,%2,%1)" takes the group code
// first (380: 0 ByLayer, 1 ByBlock, 2 the default style; 390: the handle of
// a plot style name). Table converters accept a record's name or handle.
//
// Converter functions answer a null QString when they cannot convert the
// text; a template call is then left as it is, and so is a call of an
// unknown name. A registered converter stands before the built-in one of
// its name; unregistering it brings the built-in one back.
//
// A database argument is the drawing (OdDbDatabase as OdRxObject*); null
// means the console's current drawing, and without one lengths and angles
// take the default units and the table converters list nothing.
#include "IkvnPropSystem.h"

#include <QHash>
#include <QString>
#include <QStringList>

class OdDbDatabase;

class kvnValueConverterRegistry : public IkvnValueConverterRegistry
{
public:
  kvnValueConverterRegistry();
  ~kvnValueConverterRegistry() override;

  void registerConverter(const QString& name, DisplayText displayText, StoredText storedText,
                         PossibleValues possibleValues) override;
  void registerListConverter(const QString& name, DisplayText displayText, StoredText storedText,
                             ValueList valueList) override;
  void unregisterConverter(const QString& name) override;
  bool possibleValues(const QString& name, QStringList& values, QStringList& icons,
                      OdRxObject* object) const override;
  bool hasConverter(const QString& name) const override;
  QString evaluateTemplate(const QString& text, OdRxObject* db) const override;

  // The converter of a name (case-insensitive) applied; null when there is
  // none or it cannot convert the text.
  QString displayText(const QString& name, const QString& stored, OdRxObject* db) const;
  QString storedText(const QString& name, const QString& shown, OdRxObject* db) const;
  QStringList possibleValues(const QString& name, OdRxObject* db) const;

  // The names with a built-in converter.
  static QStringList builtInNames();

  // The drawing a database argument stands for (null: the console's current one).
  static OdDbDatabase* resolveDatabase(OdRxObject* db);

private:
  struct Converter
  {
    DisplayText displayText;
    StoredText storedText;
    PossibleValues possibleValues;
    ValueList valueList;
  };
  const Converter* find(const QString& name) const;
  QString evaluate(const QString& text, OdRxObject* db, int depth) const;

  QHash<QString, Converter> m_builtIn;
  QHash<QString, Converter> m_registered;
};

#endif
