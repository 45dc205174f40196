#ifndef KVN_PROP_SYSTEM_H
#define KVN_PROP_SYSTEM_H

// The property system service ("kvn.IPropSystem").
//
// refreshPalette takes the drawing's working selection from the console and
// shows it: in a palette dock of the main window when there is one, and in
// shownRows() always (headless runs keep only that). The service subscribes
// to "selection_changed" and "database_changed" (the current drawing is shown
// again), "database_closed" (a closed drawing's selection is dropped),
// "hotgrip_changed" (the data is a path text, see kvnSubentPathText.h: it
// becomes the hot grip and the current sub-selection of its drawing) and
// "props_row_changed" (a row's "SubEntPath" becomes the current drawing's
// sub-selection).
//
// Per drawing it keeps the current sub-selection and the hot-grip path;
// what it keeps for a drawing goes when the drawing does.
//
// For several objects it writes one description (a header entry "Entity"
// with the object's class as "Filter" before each object's entries) that the
// palette merges below "Merged"; a merged edit goes to every object inside
// one transaction, and one refusal leaves them all as they were.
//
// For one selected object the palette shows the object's description from
// the property services (getObjectPropertiesXml with the object's DXF
// subclass names), values through the value templates and converters; an
// edited value goes back through setValueXmlProps as its stored text, in an
// undo group of its own, and a refusal is shown on the console and in the
// status bar.
#include "IkvnPropSystem.h"
#include "kvnValueConverters.h"

#include "OdDbDatabase.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>

class kvnPropPalette;

class kvnPropSystem : public QObject, public IkvnPropSystem
{
  Q_OBJECT
  Q_INTERFACES(IkvnPropSystem)

public:
  // The service's registration string: its id and its topics.
  static QString registration();

  // One shown object: its kind, handle and common properties (empty where
  // the object has none: a non-entity has no layer).
  struct Row
  {
    QString kind;
    QString handle;
    QString layer;
    QString color;
    QString linetype;
  };

  // One element of the shown object's description.
  struct PropertyRow
  {
    QString key;    // Path + "/" + Name
    QString path;
    QString label;  // VisibleName, else Name
    QString type;
    QString raw;    // the Value of the description (a template with its values)
    QString value;  // what the palette shows
    bool group = false;
    bool editable = false;
  };

  explicit kvnPropSystem(QObject* parent = nullptr);
  ~kvnPropSystem() override;

  // ---- IkvnPropSystem
  void refreshPalette(OdRxObject* db) override;
  OdDbSelectionSetPtr paletteSelection(int flags) override;
  OdDbFullSubentPathArray currentSubentPart(OdRxObject* db) override;
  QString subentPathText(const OdDbFullSubentPath& path) const override;
  QString objectKindName(const OdDbObjectId& id, bool localized) const override;
  OdDbFullSubentPath hotGripPathOf(OdRxObject* db) const override;
  QString hotGripText(const OdDbFullSubentPath& path) const override;
  IkvnValueConverterRegistry* valueConverters() override;

  using IkvnPropSystem::subentPathText;  // the text of several paths

  // ---- Sub-selection and hot grip (db null: the console's current drawing)
  void setCurrentSubentPart(OdRxObject* db, const OdDbFullSubentPathArray& paths);
  // The path becomes the drawing's hot grip and current sub-selection; when
  // its text differs from the hot grip's before, "<event-refresh:hotgrip_changed>"
  // is broadcast with the new text. Answers whether it changed.
  bool setHotGripPath(OdRxObject* db, const OdDbFullSubentPath& path);

  // ---- What the palette shows
  OdRxObject* shownDatabase() const { return m_shownDb; }
  QList<Row> shownRows() const { return m_rows; }
  QList<PropertyRow> shownProperties() const { return m_properties; }
  // Hands the shown text of a row of the shown object to the property
  // services; the message of a refusal, empty when the object took it.
  QString applyEdit(const QString& key, const QString& shown);
  // The shown object's description with its values as the palette shows them.
  QString shownDescription() const { return m_description; }
  // The dock, while a main window hosts it.
  kvnPropPalette* palette() const;

  kvnValueConverterRegistry& converters() { return m_converters; }

public slots:
  // Refresh topics of the application.
  void refresh(const QString& topic, const QString& data);

private:
  class DatabaseWatch;
  struct DrawingState
  {
    OdDbFullSubentPathArray current;
    OdDbFullSubentPath hotGrip;
  };

  static OdRxObject* resolve(OdRxObject* db);
  DrawingState& stateOf(OdRxObject* db);
  void forgetDatabase(const OdDbDatabase* pDb);
  // The drawing a path text belongs to: the current one, else one whose state is kept.
  OdRxObject* parsePath(const QString& text, OdDbFullSubentPath& path) const;
  void showRows();
  // Called for every modified or erased object of a watched drawing.
  void shownObjectChanged(const OdDbObject* pObject);
  void describeShownObject();
  bool describeObject(const OdDbObjectId& id, QList<PropertyRow>& rows, QString& text);
  static int mergeElementLimit();
  QString storedText(const PropertyRow& row, const QString& shown, OdRxObject* db) const;
  QString writeEdit(const QString& key, const QString& shown);
  // An edit of a merged row, to every shown object in one transaction.
  QString writeMergedEdit(const QString& key, const QString& shown);
  class ShownObjectSource;

  kvnValueConverterRegistry m_converters;
  QHash<OdRxObject*, DrawingState> m_states;
  OdRxObject* m_shownDb = nullptr;
  OdDbSelectionSetPtr m_shown;
  QSet<OdDbStub*> m_shownStubs;
  bool m_refreshQueued = false;
  int m_ownEdits = 0;
  QList<Row> m_rows;
  OdDbObjectId m_shownObject;
  QList<PropertyRow> m_properties;
  QString m_description;
  // Several shown objects: those described, in order, with their rows.
  QList<OdDbObjectId> m_mergedIds;
  QList<QList<PropertyRow>> m_mergedRows;
  std::unique_ptr<ShownObjectSource> m_source;
  QPointer<kvnPropPalette> m_palette;
  std::unique_ptr<DatabaseWatch> m_pWatch;
};

#endif
