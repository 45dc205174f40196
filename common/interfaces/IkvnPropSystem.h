#ifndef IKVN_PROP_SYSTEM_H
#define IKVN_PROP_SYSTEM_H

// The property system service ("kvn.IPropSystem"): the palette engine that
// shows the property descriptions of the selection and of command tool panels,
// keeps the current sub-selection and owns the registry of named value
// converters. A database argument is the drawing as OdRxObject*.
#include "kvnServices.h"

#include "OdDbObjectId.h"
#include "OdDbSelectionSet.h"
#include "OdDbSubentPath.h"
#include "OdRxObject.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>

#define KVN_IPROPSYSTEM_IID "kvn.IPropSystem"

// Named value converters: the stored text of a value (what an object holds)
// differs from the text the palette shows, and the palette offers the values a
// user may choose. The registry owner also evaluates the value templates
// "$(NAME,%1...)" of property patterns with them.
class IkvnValueConverterRegistry
{
public:
  typedef std::function<QString(const QString& stored, OdRxObject* db)> DisplayText;
  typedef std::function<QString(const QString& shown, OdRxObject* db)> StoredText;
  typedef std::function<QStringList(OdRxObject* db)> PossibleValues;
  // Possible values with their icons (icons may stay empty); the object leads
  // to a drawing: a database, an object of one, or null for the current one.
  // False when the list could not be made.
  typedef std::function<bool(QStringList& values, QStringList& icons, OdRxObject* object)> ValueList;

  virtual ~IkvnValueConverterRegistry() = default;

  // A later registration of a name replaces the earlier one.
  virtual void registerConverter(const QString& name, DisplayText displayText,
                                 StoredText storedText, PossibleValues possibleValues) = 0;
  // The same with a value list that carries icons.
  virtual void registerListConverter(const QString& name, DisplayText displayText, StoredText storedText,
                                     ValueList valueList) = 0;
  virtual void unregisterConverter(const QString& name) = 0;
  // Appends the converter's possible values and icons; false when it has none.
  virtual bool possibleValues(const QString& name, QStringList& values, QStringList& icons,
                              OdRxObject* object) const = 0;
  virtual bool hasConverter(const QString& name) const = 0;
  // The template text with every "$(NAME,args)" replaced; unknown names stay.
  virtual QString evaluateTemplate(const QString& text, OdRxObject* db) const = 0;
};

class IkvnPropSystem
{
public:
  virtual ~IkvnPropSystem() = default;

  static constexpr const char* serviceId() { return KVN_IPROPSYSTEM_IID; }

  // The open palette shows the drawing's current selection and values again.
  virtual void refreshPalette(OdRxObject* db) = 0;
  // The selection the palette shows; null when none.
  virtual OdDbSelectionSetPtr paletteSelection(int flags) = 0;
  // The current sub-selection of the drawing (empty when none).
  virtual OdDbFullSubentPathArray currentSubentPart(OdRxObject* db) = 0;
  // The text form of a sub-entity path, compared with an element's "SubEntPath".
  virtual QString subentPathText(const OdDbFullSubentPath& path) const = 0;
  // The text of a part made of several paths: their texts joined by ";".
  QString subentPathText(const OdDbFullSubentPathArray& paths) const
  {
    QStringList texts;
    for (const OdDbFullSubentPath& path : paths)
      texts.append(subentPathText(path));
    return texts.join(QLatin1Char(';'));
  }
  // The display name of an object's kind; empty when the service has none.
  virtual QString objectKindName(const OdDbObjectId& id, bool localized) const = 0;
  // The path of the drawing's hot grip; after a rebuild the grip with this path is hot again.
  virtual OdDbFullSubentPath hotGripPathOf(OdRxObject* db) const = 0;
  virtual QString hotGripText(const OdDbFullSubentPath& path) const = 0;
  virtual IkvnValueConverterRegistry* valueConverters() = 0;

  QString& hotGripTextOf(QString& text, const OdDbFullSubentPath& path) const
  {
    return text = hotGripText(path);
  }
};

Q_DECLARE_INTERFACE(IkvnPropSystem, KVN_IPROPSYSTEM_IID)

// The property system service of the running application, or null.
inline IkvnPropSystem* getPropSystem() { return kvnFindService<IkvnPropSystem>(); }

#endif
