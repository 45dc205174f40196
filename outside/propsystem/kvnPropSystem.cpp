/*
 * Keeps a property palette in step with the selection and writes edits back to the drawing
 * objects. refreshPalette copies the working selection, describeShownObject turns it into rows and
 * XML, and showRows hands these to the palette. Edits return through writeEdit, which converts the
 * shown text to stored text and passes it to the property services. A database reactor queues a
 * new refresh when a shown object changes and drops the state of a drawing that goes away.
 * Separately, the service remembers per drawing the current subentity parts and the hot grip, and
 * exchanges them by broadcast.
 */
#include "kvnPropSystem.h"

#include "kvnObjectKindNames.h"
#include "kvnPropPalette.h"
#include "kvnSubentPathText.h"

#include "IkvnAppProps.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdPropServices.h"
#include "OdPropSource.h"
#include "kvnCallJournal.h"

#include "OdDbEntity.h"
#include "OdError.h"
#include "OdStaticRxObject.h"
#include "IkvnMessages.h"

#include <QApplication>
#include <QDomDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QSet>
#include <QTextStream>

namespace {

const QString kModule = QStringLiteral("kvnPropSystem");
const QString kSelectionChanged = QStringLiteral("<event-refresh:selection_changed>");
const QString kDatabaseChanged = QStringLiteral("<event-refresh:database_changed>");
const QString kDatabaseClosed = QStringLiteral("<event-refresh:database_closed>");
// This topic goes both ways: setHotGripPath broadcasts it and refresh() receives it.
const QString kHotGripChanged = QStringLiteral("<event-refresh:hotgrip_changed>");
const QString kPropsRowChanged = QStringLiteral("<event-refresh:props_row_changed>");

// Makes topics comparable whatever their case or spacing: "<Event-Refresh: HotGrip_Changed>"
// becomes "<event-refresh:hotgrip_changed>".
QString normalizedTopic(const QString& topic)
{
  QString t = topic.toLower();
  t.remove(QLatin1Char(' '));
  return t;
}

// Callers whose arguments cost something to build test isEnabled() themselves first, because the
// arguments are evaluated before this check is reached.
void journal(const char* call, const QJsonObject& args, const QJsonValue& result)
{
  if (kvnCallJournal::isEnabled())
    kvnCallJournal::record(kModule, QString::fromLatin1(call), args, result);
}

// The main window that hosts the palette; none in headless runs.
QMainWindow* hostWindow()
{
  // The cast fails when the application is a plain QCoreApplication, where no widgets may be
  // created or listed.
  if (qEnvironmentVariableIsSet("KVN_HEADLESS") || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (QMainWindow* window = qobject_cast<QMainWindow*>(w))
      return window;
  return nullptr;
}

// Hands one object's value to the property services; the refusal, empty
// when the object took it.
QString writeObjectValue(OdPropServices* services, const OdDbObjectId& id, const QString& path, const QString& stored)
{
  // Errors thrown by the services become text here, so callers handle a thrown failure and a
  // returned refusal in the same way.
  try
  {
    OdString result;
    OdPropSource::Action_t action = 0;
    services->setValueXmlProps(result, id, odPropClassNames(id), OdString::fromQString(path),
                               OdString::fromQString(stored), OdString(), action);
    return result.toQString();
  }
  catch (const OdError& error)
  {
    return error.description().toQString();
  }
  catch (const std::exception& error)
  {
    return QString::fromLocal8Bit(error.what());
  }
}

// A refusal goes to the console and the status bar; an accepted edit redraws the drawing.
void reportEdit(const QString& message, OdDbDatabase* pDb, const QString& key, const QString& shown)
{
  // Here a non-empty message means refusal and an empty one means success; the edit functions
  // below keep the same convention.
  if (!message.isEmpty())
  {
    if (IkvnConsole* console = getConsole())
      console->printLine(OdString::fromQString(message), 0);
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->showStatusMessage(message, 4000);
  }
  else if (IkvnViewSystem* views = getViewSystem())
    views->updateViews(pDb);
  journal("applyEdit", QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("value"), shown}}, message);
}

} // namespace

// Drops what is kept for a drawing when the drawing goes.
class kvnPropSystem::DatabaseWatch : public OdStaticRxObject<OdDbDatabaseReactor>
{
public:
  explicit DatabaseWatch(kvnPropSystem* owner) : m_owner(owner) {}
  ~DatabaseWatch() override
  {
    // Only drawings still alive are left in the set, because goodbye() takes out the others.
    // Detaching keeps them from calling a reactor that is gone.
    for (const OdDbDatabase* pDb : m_watched)
      pDb->removeReactor(this);
  }

  void watch(OdRxObject* db)
  {
    const OdDbDatabase* pDb = OdDbDatabase::cast(db).get();
    // The set keeps the reactor from being added twice to one drawing, so this can be called on
    // each refresh.
    if (pDb && !m_watched.contains(pDb))
    {
      m_watched.insert(pDb);
      pDb->addReactor(this);
    }
  }

  // A shown object changed (an edit, a command, undo): the palette reads it again.
  void objectModified(const OdDbDatabase*, const OdDbObject* pObject) override { m_owner->shownObjectChanged(pObject); }
  // The flag for erase or unerase doesn't matter: in both cases the palette has to read the
  // selection again.
  void objectErased(const OdDbDatabase*, const OdDbObject* pObject, bool) override
  {
    m_owner->shownObjectChanged(pObject);
  }

  void goodbye(const OdDbDatabase* pDb) override
  {
    // Taken out first, so that the destructor won't call removeReactor on a drawing that no longer
    // exists.
    m_watched.remove(pDb);
    m_owner->forgetDatabase(pDb);
  }

private:
  // A plain back pointer; the service owns this watch and releases it in its own destructor.
  kvnPropSystem* m_owner;
  QSet<const OdDbDatabase*> m_watched;
};

// The shown object as a property source of the system's palette: its
// description with the values the templates give, edits written back
// through the property services.
class kvnPropSystem::ShownObjectSource : public OdPropSource
{
public:
  explicit ShownObjectSource(kvnPropSystem* owner) : m_owner(owner) {}
  // Appends to xml and leaves what the caller already put there. False means there is nothing to
  // show.
  bool getPropertyValuesXml(OdString& xml) override
  {
    // Read again: after an accepted edit the palette asks for the new values.
    m_owner->describeShownObject();
    if (m_owner->m_description.isEmpty())
      return false;
    xml += OdString::fromQString(m_owner->m_description);
    return true;
  }
  // Uses writeEdit and not applyEdit: a full refreshPalette would reset the palette's source while
  // the palette is still inside this call.
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t&) override
  {
    return m_owner->writeEdit(path.toQString(), value.toQString()).isEmpty();
  }

private:
  // Not owned. The service creates this source in showRows and answers all its calls.
  kvnPropSystem* m_owner;
};

// The service id comes first, followed by the topics refresh() reacts to, separated by "|". A
// topic added to refresh() has to be added here as well.
QString kvnPropSystem::registration()
{
  return QStringList{QString::fromLatin1(serviceId()), kSelectionChanged, kDatabaseChanged, kDatabaseClosed,
                     kHotGripChanged, kPropsRowChanged}
    .join(QLatin1Char('|'));
}

kvnPropSystem::kvnPropSystem(QObject* parent)
  : QObject(parent)
  , m_pWatch(new DatabaseWatch(this))
{
}

kvnPropSystem::~kvnPropSystem()
{
  // The dock's code goes with this module: it must not outlive the service.
  delete m_palette.data();
  // Detaches the reactor while the members it reports to still exist.
  m_pWatch.reset();
}

// A null drawing means the console's current one. The result can still be null, when there is no
// console or no current drawing, so callers have to test it.
OdRxObject* kvnPropSystem::resolve(OdRxObject* db)
{
  if (db)
    return db;
  IkvnConsole* console = getConsole();
  return console ? console->currentDatabase() : nullptr;
}

// Creates an empty state on first use. The watch comes first so that goodbye() will remove the
// entry; otherwise m_states would keep a key to a drawing that is gone. Methods that only read use
// constFind instead and add nothing.
kvnPropSystem::DrawingState& kvnPropSystem::stateOf(OdRxObject* db)
{
  m_pWatch->watch(db);
  return m_states[db];
}

void kvnPropSystem::forgetDatabase(const OdDbDatabase* pDb)
{
  // The cast is only for the key type; the drawing isn't changed through it.
  OdRxObject* key = const_cast<OdDbDatabase*>(pDb);
  m_states.remove(key);
  // The shown data can hang on the drawing in two ways, as the drawing of the last refresh or as
  // the one the copied selection belongs to. Either is reason enough to empty the palette.
  if (m_shownDb == key || (!m_shown.isNull() && m_shown->database() == pDb))
  {
    m_shownDb = nullptr;
    m_shown = nullptr;
    m_rows.clear();
    m_properties.clear();
    m_shownObject = OdDbObjectId();
    showRows();
  }
}

// Rebuilds everything the palette shows, for the given drawing or, with null, the current one. The
// order counts: the selection is copied, then rows and ids are collected from the copy, then the
// description is made, and only then is it shown.
void kvnPropSystem::refreshPalette(OdRxObject* db)
{
  OdRxObject* pDb = resolve(db);
  m_shownDb = pDb;
  m_shown = nullptr;
  m_rows.clear();
  IkvnConsole* console = getConsole();
  if (pDb && console)
  {
    OdDbSelectionSetPtr pWorking = console->workingSelectionSet(pDb);
    if (!pWorking.isNull())
    {
      // A copy: the palette shows the selection of this refresh until the next one.
      m_shown = OdDbSelectionSet::createObject(pWorking->database());
      m_shown->append(pWorking.get());
    }
  }
  // Without the reactor, later edits, undo or closing of this drawing would not reach the palette.
  if (pDb)
    m_pWatch->watch(pDb);
  // The ids that shownObjectChanged compares against, rebuilt with each selection.
  m_shownStubs.clear();
  if (!m_shown.isNull())
    for (const OdDbObjectId& id : m_shown->objectIdArray())
    {
      // Added before the object is opened, so an object that can't be opened now still triggers a
      // refresh when it changes.
      m_shownStubs.insert(id.stub());
      OdDbObjectPtr pObj = id.openObject();
      if (pObj.isNull())
        continue;
      Row row;
      row.kind = objectKindName(id, true);
      row.handle = pObj->getDbHandle().ascii().toQString();
      // Only entities have a layer, colour and linetype; for other objects these fields stay empty
      // and the palette leaves the lines out.
      if (OdDbEntityPtr pEnt = OdDbEntity::cast(pObj))
      {
        row.layer = pEnt->layer().toQString();
        row.color = pEnt->color().getDescription().toQString();
        row.linetype = pEnt->linetype().toQString();
      }
      m_rows.append(row);
    }
  // Has to run before showRows, which chooses what to show by the properties and merged ids filled
  // here.
  describeShownObject();
  showRows();
  if (kvnCallJournal::isEnabled())
  {
    QJsonObject args;
    args.insert(QStringLiteral("hasDatabase"), pDb != nullptr);
    kvnCallJournal::record(kModule, QStringLiteral("refreshPalette"), args, m_rows.size());
  }
}

// Ignores changes to objects that aren't shown, changes made by writeEdit itself, and changes
// while a refresh is already waiting. A command that modifies 200 shown objects thus causes one
// refresh.
void kvnPropSystem::shownObjectChanged(const OdDbObject* pObject)
{
  if (m_refreshQueued || m_ownEdits > 0 || !pObject || !m_shownStubs.contains(pObject->objectId().stub()))
    return;
  // Once after the change, not inside it: the object may still be open.
  m_refreshQueued = true;
  QMetaObject::invokeMethod(
    this,
    [this]() {
      // Cleared before the refresh, so that a change arriving during it can queue another one.
      m_refreshQueued = false;
      refreshPalette(nullptr);
    },
    Qt::QueuedConnection);
}

void kvnPropSystem::showRows()
{
  // The dock is created on first need. Without a main window nothing is shown, but rows and
  // description stay filled and can still be edited through applyEdit.
  if (m_palette.isNull())
  {
    QMainWindow* window = hostWindow();
    if (!window)
      return;
    m_palette = new kvnPropPalette(window);
    connect(m_palette, &kvnPropPalette::valueEdited, this, [this](const QString& key, const QString& text) {
      applyEdit(key, text);
    });
    window->addDockWidget(Qt::RightDockWidgetArea, m_palette);
  }
  if (!m_source)
    m_source.reset(new ShownObjectSource(this));
  // The system's palette when the program offers one; the plain list otherwise.
  const bool described = !m_properties.isEmpty() || !m_mergedIds.isEmpty();
  // With no description the source is passed as null, so the palette doesn't ask for values that
  // don't exist.
  if (m_palette->showSystemPalette(described ? m_source.get() : nullptr, m_rows.size()))
    return;
  // Several objects leave m_properties empty, so the plain list then gets one line per object.
  if (!m_properties.isEmpty())
    m_palette->setProperties(m_properties);
  else
    m_palette->setRows(m_rows);
}

// Clears the single and the merged results first; at most one of the two is filled afterwards, and
// writeEdit decides by m_mergedIds which of them an edit belongs to.
void kvnPropSystem::describeShownObject()
{
  m_properties.clear();
  m_description.clear();
  m_shownObject = OdDbObjectId();
  m_mergedIds.clear();
  m_mergedRows.clear();
  if (m_shown.isNull() || m_shown->numEntities() == 0)
    return;
  if (m_shown->numEntities() == 1)
  {
    const OdDbObjectId id = m_shown->objectIdArray().first();
    // If the description fails, m_shownObject stays null and writeEdit has no target.
    if (describeObject(id, m_properties, m_description))
      m_shownObject = id;
    return;
  }
  // Several objects: one description, each object's entries after a header
  // carrying its class; the palette merges them below "Merged". Descriptions
  // stop once they pass the element limit (the merge would show nothing).
  const int limit = mergeElementLimit();
  int elements = 0;
  QString text;
  for (const OdDbObjectId& id : m_shown->objectIdArray())
  {
    // Tested before each object, so the one that crosses the limit is still included. With a limit
    // of 5000 and objects of 100 rows, each counts 101: 49 objects give 4949, the 50th brings
    // 5050, and the loop stops before the 51st.
    if (elements > limit)
      break;
    QList<PropertyRow> rows;
    QString objectText;
    // A failed object is left out of all the lists, which keeps m_mergedIds and m_mergedRows
    // parallel; writeMergedEdit reads both with one index.
    if (!describeObject(id, rows, objectText))
      continue;
    const OdStringArray classes = odPropClassNames(id);
    const QString kind = classes.isEmpty() ? objectKindName(id, false) : classes.first().toQString();
    QDomDocument header;
    QDomElement entry = header.createElement(QStringLiteral("Property"));
    entry.setAttribute(QStringLiteral("Path"), QString());
    entry.setAttribute(QStringLiteral("Name"), QStringLiteral("Entity"));
    entry.setAttribute(QStringLiteral("Type"), QStringLiteral("category"));
    entry.setAttribute(QStringLiteral("Filter"), kind);
    QTextStream stream(&text);
    entry.save(stream, 0);
    // The stream buffers its output. It has to reach text before the object's own entries are
    // appended, or the header would land after them.
    stream.flush();
    text += objectText;
    // The extra one counts the header element.
    elements += rows.size() + 1;
    m_mergedIds.append(id);
    m_mergedRows.append(rows);
  }
  m_description = text;
}

int kvnPropSystem::mergeElementLimit()
{
  if (IkvnServices* app = IkvnServices::instance())
    if (IkvnAppProps* props =
          qobject_cast<IkvnAppProps*>(app->findService(QString::fromLatin1(IkvnAppProps::serviceId()))))
    {
      const int limit = props->intValue(OD_T("Vars/propobjlimit"), 5000);
      // Zero or a negative setting counts as not set and gives the default of 5000.
      if (limit > 0)
        return limit;
    }
  return 5000;
}

// Fills rows for the plain list and text for the system's palette from one XML description. Both
// come from the same elements, so keys and values agree between the two. On failure it returns
// false with both left empty.
bool kvnPropSystem::describeObject(const OdDbObjectId& id, QList<PropertyRow>& rows, QString& text)
{
  rows.clear();
  text.clear();
  OdPropServices* services = getPropServices();
  if (!services)
    return false;
  OdString xml;
  try
  {
    services->getObjectPropertiesXml(xml, OD_T("Entity"), id, odPropClassNames(id));
  }
  catch (const OdError& error)
  {
    qWarning("kvnPropSystem: %s", qPrintable(error.description().toQString()));
    return false;
  }
  QDomDocument doc;
  QString error;
  int line = 0, column = 0;
  // The description is a sequence of sibling elements, while an XML document needs a single root,
  // so a temporary root is put around it. Only its children are saved later.
  if (!doc.setContent(QStringLiteral("<Properties>") + xml.toQString() + QStringLiteral("</Properties>"), &error, &line,
                      &column))
  {
    qWarning("kvnPropSystem: description at line %d column %d: %s", line, column, qPrintable(error));
    return false;
  }
  OdRxObject* db = id.database();
  // The elements are flat; nesting is given by the Path attribute, not by the XML structure.
  for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
  {
    PropertyRow row;
    row.path = e.attribute(QStringLiteral("Path"));
    const QString name = e.attribute(QStringLiteral("Name"));
    // A path "Entity/General" with the name "Color" gives the key "Entity/General/Color". Children
    // name this key as their path, and edits come back with it.
    row.key = row.path.isEmpty() ? name : row.path + QLatin1Char('/') + name;
    row.label = e.attribute(QStringLiteral("VisibleName"));
    // The label falls back from VisibleName to Comment and finally to Name.
    if (row.label.isEmpty())
      row.label = e.attribute(QStringLiteral("Comment"), name);
    row.type = e.attribute(QStringLiteral("Type"));
    row.group = row.type == QLatin1String("category") || row.type == QLatin1String("toolbar") ||
                row.type == QLatin1String("tabcontrol");
    // The template as delivered is kept beside the shown value, because storedText needs it to
    // convert an edit back.
    row.raw = e.attribute(QStringLiteral("Value"));
    if (!row.group)
    {
      row.value = m_converters.evaluateTemplate(row.raw, db);
      // A template nobody could evaluate shows nothing and takes nothing.
      const bool evaluated = !row.value.contains(QLatin1String("$("));
      if (!evaluated)
        row.value.clear();
      row.editable = evaluated && e.attribute(QStringLiteral("Enabled")) != QLatin1String("false");
      // The evaluated value replaces the template in the element too, so the saved text holds what
      // the user should see.
      e.setAttribute(QStringLiteral("Value"), row.value);
      if (!row.editable)
        e.setAttribute(QStringLiteral("ReadOnly"), QStringLiteral("true"));
    }
    rows.append(row);
  }
  // What the palette shows: the labels of the rows, and elements that hold
  // others as categories.
  QSet<QString> parents;
  for (const PropertyRow& row : rows)
    parents.insert(row.path);
  QTextStream stream(&text);
  int i = 0;
  for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement(), ++i)
  {
    // The first loop added one row per element in the same order, so the index pairs them.
    // Skipping an element there would shift the rows here.
    const PropertyRow& row = rows.at(i);
    if (e.attribute(QStringLiteral("VisibleName")).isEmpty())
      e.setAttribute(QStringLiteral("VisibleName"), row.label);
    // An element without a type that other rows name as their path becomes a category; an explicit
    // type is left alone.
    if (!e.hasAttribute(QStringLiteral("Type")) && parents.contains(row.key))
      e.setAttribute(QStringLiteral("Type"), QStringLiteral("category"));
    e.save(stream, 0);
  }
  stream.flush();
  return true;
}

// Reverses what the template did for display, turning the typed text into the form the object
// stores. A value that isn't a single "$(...)" template is passed on unchanged.
QString kvnPropSystem::storedText(const PropertyRow& row, const QString& shown, OdRxObject* db) const
{
  // "$(NAME,args)": the converter of NAME gives the stored text.
  if (!row.raw.startsWith(QLatin1String("$(")) || !row.raw.endsWith(QLatin1Char(')')))
    return shown;
  // Cuts off the leading "$(" and the final ")": "$(X,p)" has six characters, and the three from
  // index 2 are "X,p". The first part is the converter's name.
  const QStringList args = row.raw.mid(2, row.raw.size() - 3).split(QLatin1Char(','));
  const QString name = args.first().trimmed().toUpper();
  QString stored = m_converters.storedText(name, shown, db);
  // A null answer means the typed text is used as it is; an empty but non-null answer is kept.
  if (stored.isNull())
    stored = shown;
  // A point part keeps the other coordinates; a factor of the shown value is taken off.
  if (name == QLatin1String("X"))
    return stored + QStringLiteral(",,");
  if (name == QLatin1String("Y"))
    return QLatin1Char(',') + stored + QLatin1Char(',');
  if (name == QLatin1String("Z"))
    return QStringLiteral(",,") + stored;
  bool factorOk = false;
  // The factor is the third part of the template, after the name and one argument.
  const double factor = args.size() >= 3 ? args.at(2).toDouble(&factorOk) : 0.0;
  bool valueOk = false;
  const double value = stored.toDouble(&valueOk);
  // With the factor 0.5 and a stored text of "10" the result is "20". A zero, missing or
  // unreadable factor leaves the text as it was.
  if (name == QLatin1String("LINEAR") && factorOk && valueOk && factor != 0.0)
    return QString::number(value / factor, 'g', 15);
  return stored;
}

// The edit path of the plain list. It adds a refresh to writeEdit, so a refused value typed into
// the tree is replaced by the object's real one.
QString kvnPropSystem::applyEdit(const QString& key, const QString& shown)
{
  const QString message = writeEdit(key, shown);
  // The row shows the object's value again, changed or not.
  refreshPalette(m_shownDb);
  return message;
}

// Returns the refusal text, or an empty string when there was none. It doesn't refresh the
// palette; that is left to the caller.
QString kvnPropSystem::writeEdit(const QString& key, const QString& shown)
{
  // The palette's own edit: whoever made it reads the values again.
  struct OwnEdit
  {
    // Refers to m_ownEdits, which the guard raises now and lowers on each way out, early returns
    // included. While it is above zero, shownObjectChanged ignores the modifications this write
    // causes.
    int& depth;
    explicit OwnEdit(int& d) : depth(d) { ++depth; }
    ~OwnEdit() { --depth; }
  } own(m_ownEdits);
  if (!m_mergedIds.isEmpty())
    return writeMergedEdit(key, shown);
  OdPropServices* services = getPropServices();
  auto it = std::find_if(m_properties.cbegin(), m_properties.cend(), [&key](const PropertyRow& r) { return r.key == key; });
  if (!services || it == m_properties.cend() || m_shownObject.isNull())
    return QString();
  const OdDbObjectId id = m_shownObject;
  OdDbDatabase* pDb = id.database();
  // Opens the undo record before the write, so the edit can be undone as a step of its own.
  if (pDb)
    pDb->startUndoRecord();
  // Paths below the base path the description was asked for ("Pages/<page>/...").
  const QString path = key.startsWith(QLatin1String("Entity/")) ? key.mid(7) : key;
  // The row found above supplies the template, so the conversion matches the way this value was
  // shown.
  const QString message = writeObjectValue(services, id, path, storedText(*it, shown, pDb));
  reportEdit(message, pDb, key, shown);
  return message;
}

// Writes one value to the shown objects that have the row, as a single change: either they all
// accept it or none keeps it.
QString kvnPropSystem::writeMergedEdit(const QString& key, const QString& shown)
{
  // "Merged/..." is "Entity/..." of every shown object that has the row.
  OdPropServices* services = getPropServices();
  const QString prefix = QStringLiteral("Merged");
  if (!services || (key != prefix && !key.startsWith(prefix + QLatin1Char('/'))))
    return QString();
  // "Merged/General/Layer" becomes the row key "Entity/General/Layer", and the next line cuts the
  // seven characters of "Entity/" to give the path "General/Layer".
  const QString objectKey = QStringLiteral("Entity") + key.mid(prefix.size());
  const QString path = objectKey.mid(7);
  OdDbDatabase* pDb = m_mergedIds.first().database();
  QString message;
  if (pDb)
  {
    // The undo record is opened before the transaction, so the accepted changes of all objects are
    // undone together.
    pDb->startUndoRecord();
    pDb->startTransaction();
  }
  // The first refusal ends the loop, since the transaction is then aborted anyway.
  for (int i = 0; i < m_mergedIds.size() && message.isEmpty(); ++i)
  {
    const OdDbObjectId id = m_mergedIds.at(i);
    const QList<PropertyRow>& rows = m_mergedRows.at(i);
    auto it = std::find_if(rows.cbegin(), rows.cend(), [&objectKey](const PropertyRow& r) { return r.key == objectKey; });
    // An object without this row is passed over and doesn't count as a refusal.
    if (it == rows.cend())
      continue;
    // Converted anew for each object, because the template in its row may differ from that of the
    // others.
    const QString refusal = writeObjectValue(services, id, path, storedText(*it, shown, id.database()));
    if (!refusal.isEmpty())
    {
      OdDbObjectPtr pObj = id.openObject();
      const QString handle = pObj.isNull() ? QString() : pObj->getDbHandle().ascii().toQString();
      message = tr("%1 %2 refused the change: %3").arg(objectKindName(id, true), handle, refusal);
    }
  }
  // One object refusing leaves every object as it was.
  if (pDb)
  {
    if (message.isEmpty())
      pDb->endTransaction();
    else
      pDb->abortTransaction();
  }
  reportEdit(message, pDb, key, shown);
  return message;
}

kvnPropPalette* kvnPropSystem::palette() const { return m_palette.data(); }

// Returns the copy made by the last refresh, not the live working selection, so it can be null and
// it is the same object the palette works from.
OdDbSelectionSetPtr kvnPropSystem::paletteSelection(int flags)
{
  if (kvnCallJournal::isEnabled())
  {
    QJsonObject args;
    args.insert(QStringLiteral("flags"), flags);
    kvnCallJournal::record(kModule, QStringLiteral("paletteSelection"), args,
                           m_shown.isNull() ? QJsonValue() : QJsonValue(int(m_shown->numEntities())));
  }
  return m_shown;
}

OdDbFullSubentPathArray kvnPropSystem::currentSubentPart(OdRxObject* db)
{
  OdRxObject* pDb = resolve(db);
  // A lookup that adds nothing: asking about a drawing without state gives an empty array and
  // doesn't start watching it.
  auto it = m_states.constFind(pDb);
  const OdDbFullSubentPathArray paths = it != m_states.constEnd() ? it->current : OdDbFullSubentPathArray();
  if (kvnCallJournal::isEnabled())
    journal("currentSubentPart", QJsonObject(), kvnSubentPathText::toText(paths));
  return paths;
}

QString kvnPropSystem::subentPathText(const OdDbFullSubentPath& path) const
{
  const QString text = kvnSubentPathText::toText(path);
  if (kvnCallJournal::isEnabled())
    journal("subentPathText", QJsonObject(), text);
  return text;
}

QString kvnPropSystem::objectKindName(const OdDbObjectId& id, bool localized) const
{
  // The second argument lets erased objects be opened too, so they still get a name. An object
  // that can't be opened gives an empty string.
  OdDbObjectPtr pObj = id.openObject(OdDb::kForRead, true);
  const QString name = pObj.isNull() ? QString() : kvnObjectKindNames::displayName(pObj->isA(), localized);
  if (kvnCallJournal::isEnabled())
    journal("objectKindName",
            QJsonObject{{QStringLiteral("handle"), id.isNull() ? QString() : id.getHandle().ascii().toQString()},
                        {QStringLiteral("localized"), localized}},
            name);
  return name;
}

OdDbFullSubentPath kvnPropSystem::hotGripPathOf(OdRxObject* db) const
{
  OdRxObject* pDb = resolve(db);
  auto it = m_states.constFind(pDb);
  const OdDbFullSubentPath path = it != m_states.constEnd() ? it->hotGrip : OdDbFullSubentPath();
  if (kvnCallJournal::isEnabled())
    journal("hotGripPathOf", QJsonObject(), kvnSubentPathText::toText(path));
  return path;
}

QString kvnPropSystem::hotGripText(const OdDbFullSubentPath& path) const
{
  const QString text = kvnSubentPathText::toText(path);
  if (kvnCallJournal::isEnabled())
    journal("hotGripText", QJsonObject(), text);
  return text;
}

IkvnValueConverterRegistry* kvnPropSystem::valueConverters()
{
  if (kvnCallJournal::isEnabled())
    journal("valueConverters", QJsonObject(), QJsonValue());
  // The registry is a member of the service, so the pointer must not be deleted or kept beyond the
  // service's life.
  return &m_converters;
}

// Replaces the current parts without a broadcast and leaves the hot grip as it was.
void kvnPropSystem::setCurrentSubentPart(OdRxObject* db, const OdDbFullSubentPathArray& paths)
{
  OdRxObject* pDb = resolve(db);
  if (!pDb)
    return;
  stateOf(pDb).current = paths;
}

// Makes the path both the hot grip and the only current part of its drawing. Returns whether the
// current part changed, judged by its text form.
bool kvnPropSystem::setHotGripPath(OdRxObject* db, const OdDbFullSubentPath& path)
{
  // Without a given drawing the path's own one is used; only if that is missing too does resolve()
  // fall back to the current drawing.
  if (!db)
    db = path.entityId().database();
  OdRxObject* pDb = resolve(db);
  if (!pDb)
    return false;
  DrawingState& state = stateOf(pDb);
  const QString text = kvnSubentPathText::toText(path);
  // A pick of the part that is current already tells nobody.
  const bool changed = text != kvnSubentPathText::toText(state.current);
  state.hotGrip = path;
  state.current = OdDbFullSubentPathArray();
  // An empty path clears the current part instead of storing an empty entry.
  if (!path.objectIds().isEmpty() || !path.subentId().isNull())
    state.current.append(path);
  if (kvnCallJournal::isEnabled())
  {
    QJsonObject args;
    args.insert(QStringLiteral("path"), text);
    kvnCallJournal::record(kModule, QStringLiteral("setHotGripPath"), args, changed);
  }
  // The state is stored before the broadcast, so a listener that asks back gets the new path.
  if (changed)
    if (IkvnServices* app = IkvnServices::instance())
      app->broadcastRefresh(kHotGripChanged, text);
  return changed;
}

// The text doesn't say which drawing it belongs to, so it is tried against the current drawing,
// then the shown one, then the others with state. The first that can read it is returned and path
// is filled; null means none could.
OdRxObject* kvnPropSystem::parsePath(const QString& text, OdDbFullSubentPath& path) const
{
  QList<OdRxObject*> candidates;
  if (OdRxObject* current = resolve(nullptr))
    candidates.append(current);
  if (m_shownDb && !candidates.contains(m_shownDb))
    candidates.append(m_shownDb);
  for (auto it = m_states.constBegin(); it != m_states.constEnd(); ++it)
    if (!candidates.contains(it.key()))
      candidates.append(it.key());
  for (OdRxObject* db : candidates)
    if (OdDbDatabase* pDb = OdDbDatabase::cast(db).get())
      if (kvnSubentPathText::fromText(text, pDb, path))
        return db;
  return nullptr;
}

// Entry point for the topics listed in registration(); other topics do nothing. Both sides of each
// comparison are normalised, so the sender's case and spacing don't matter.
void kvnPropSystem::refresh(const QString& topic, const QString& data)
{
  const QString t = normalizedTopic(topic);
  if (t == normalizedTopic(kSelectionChanged) || t == normalizedTopic(kDatabaseChanged))
    refreshPalette(nullptr);
  else if (t == normalizedTopic(kDatabaseClosed))
  {
    IkvnConsole* console = getConsole();
    const QList<OdDbDatabase*> open = console ? console->openDatabases() : QList<OdDbDatabase*>();
    OdDbDatabase* pShown = OdDbDatabase::cast(m_shownDb).get();
    // Its state and rows go before the refresh, which then starts from the drawing that is current
    // now.
    if (pShown && !open.contains(pShown))
      forgetDatabase(pShown);
    refreshPalette(nullptr);
  }
  else if (t == normalizedTopic(kHotGripChanged) || t == normalizedTopic(kPropsRowChanged))
  {
    // Told by others: kept without telling anybody again.
    OdDbFullSubentPath path;
    OdRxObject* db = parsePath(data, path);
    if (!db)
      return;
    DrawingState& state = stateOf(db);
    state.current = OdDbFullSubentPathArray();
    // Empty data means that no part is current, so the array stays empty.
    if (!data.isEmpty())
      state.current.append(path);
    // A changed property row only moves the current part; the hot grip follows its own topic
    // alone.
    if (t == normalizedTopic(kHotGripChanged))
      state.hotGrip = path;
  }
}
