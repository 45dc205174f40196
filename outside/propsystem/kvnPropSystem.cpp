#include "kvnPropSystem.h"

#include "kvnObjectKindNames.h"
#include "kvnPropPalette.h"
#include "kvnSubentPathText.h"

#include "IkvnConsole.h"
#include "kvnCallJournal.h"

#include "OdDbEntity.h"
#include "OdStaticRxObject.h"

#include <QApplication>
#include <QJsonObject>
#include <QMainWindow>
#include <QSet>

namespace {

const QString kModule = QStringLiteral("kvnPropSystem");
const QString kSelectionChanged = QStringLiteral("<event-refresh:selection_changed>");
const QString kDatabaseChanged = QStringLiteral("<event-refresh:database_changed>");
const QString kDatabaseClosed = QStringLiteral("<event-refresh:database_closed>");
const QString kHotGripChanged = QStringLiteral("<event-refresh:hotgrip_changed>");
const QString kPropsRowChanged = QStringLiteral("<event-refresh:props_row_changed>");

QString normalizedTopic(const QString& topic)
{
  QString t = topic.toLower();
  t.remove(QLatin1Char(' '));
  return t;
}

void journal(const char* call, const QJsonObject& args, const QJsonValue& result)
{
  if (kvnCallJournal::isEnabled())
    kvnCallJournal::record(kModule, QString::fromLatin1(call), args, result);
}

// The main window that hosts the palette; none in headless runs.
QMainWindow* hostWindow()
{
  if (qEnvironmentVariableIsSet("KVN_HEADLESS") || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (QMainWindow* window = qobject_cast<QMainWindow*>(w))
      return window;
  return nullptr;
}

} // namespace

// Drops what is kept for a drawing when the drawing goes.
class kvnPropSystem::DatabaseWatch : public OdStaticRxObject<OdDbDatabaseReactor>
{
public:
  explicit DatabaseWatch(kvnPropSystem* owner) : m_owner(owner) {}
  ~DatabaseWatch() override
  {
    for (const OdDbDatabase* pDb : m_watched)
      pDb->removeReactor(this);
  }

  void watch(OdRxObject* db)
  {
    const OdDbDatabase* pDb = OdDbDatabase::cast(db).get();
    if (pDb && !m_watched.contains(pDb))
    {
      m_watched.insert(pDb);
      pDb->addReactor(this);
    }
  }

  void goodbye(const OdDbDatabase* pDb) override
  {
    m_watched.remove(pDb);
    m_owner->forgetDatabase(pDb);
  }

private:
  kvnPropSystem* m_owner;
  QSet<const OdDbDatabase*> m_watched;
};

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
  m_pWatch.reset();
}

OdRxObject* kvnPropSystem::resolve(OdRxObject* db)
{
  if (db)
    return db;
  IkvnConsole* console = getConsole();
  return console ? console->currentDatabase() : nullptr;
}

kvnPropSystem::DrawingState& kvnPropSystem::stateOf(OdRxObject* db)
{
  m_pWatch->watch(db);
  return m_states[db];
}

void kvnPropSystem::forgetDatabase(const OdDbDatabase* pDb)
{
  OdRxObject* key = const_cast<OdDbDatabase*>(pDb);
  m_states.remove(key);
  if (m_shownDb == key || (!m_shown.isNull() && m_shown->database() == pDb))
  {
    m_shownDb = nullptr;
    m_shown = nullptr;
    m_rows.clear();
    showRows();
  }
}

void kvnPropSystem::refreshPalette(OdRxObject* db, bool flag)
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
  if (pDb)
    m_pWatch->watch(pDb);
  if (!m_shown.isNull())
    for (const OdDbObjectId& id : m_shown->objectIdArray())
    {
      OdDbObjectPtr pObj = id.openObject();
      if (pObj.isNull())
        continue;
      Row row;
      row.kind = objectKindName(id, true);
      row.handle = pObj->getDbHandle().ascii().toQString();
      if (OdDbEntityPtr pEnt = OdDbEntity::cast(pObj))
      {
        row.layer = pEnt->layer().toQString();
        row.color = pEnt->color().getDescription().toQString();
        row.linetype = pEnt->linetype().toQString();
      }
      m_rows.append(row);
    }
  showRows();
  if (kvnCallJournal::isEnabled())
  {
    QJsonObject args;
    args.insert(QStringLiteral("flag"), flag);
    args.insert(QStringLiteral("hasDatabase"), pDb != nullptr);
    kvnCallJournal::record(kModule, QStringLiteral("refreshPalette"), args, m_rows.size());
  }
}

void kvnPropSystem::showRows()
{
  if (m_palette.isNull())
  {
    QMainWindow* window = hostWindow();
    if (!window)
      return;
    m_palette = new kvnPropPalette(window);
    window->addDockWidget(Qt::RightDockWidgetArea, m_palette);
  }
  m_palette->setRows(m_rows);
}

kvnPropPalette* kvnPropSystem::palette() const { return m_palette.data(); }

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
  return &m_converters;
}

void kvnPropSystem::setCurrentSubentPart(OdRxObject* db, const OdDbFullSubentPathArray& paths)
{
  OdRxObject* pDb = resolve(db);
  if (!pDb)
    return;
  stateOf(pDb).current = paths;
}

bool kvnPropSystem::setHotGripPath(OdRxObject* db, const OdDbFullSubentPath& path)
{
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
  if (!path.objectIds().isEmpty() || !path.subentId().isNull())
    state.current.append(path);
  if (kvnCallJournal::isEnabled())
  {
    QJsonObject args;
    args.insert(QStringLiteral("path"), text);
    kvnCallJournal::record(kModule, QStringLiteral("setHotGripPath"), args, changed);
  }
  if (changed)
    if (IkvnApplication* app = IkvnApplication::instance())
      app->broadcastRefresh(kHotGripChanged, text, 1);
  return changed;
}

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

void kvnPropSystem::refresh(const QString& topic, const QString& data)
{
  const QString t = normalizedTopic(topic);
  if (t == normalizedTopic(kSelectionChanged) || t == normalizedTopic(kDatabaseChanged))
    refreshPalette(nullptr, true);
  else if (t == normalizedTopic(kDatabaseClosed))
  {
    IkvnConsole* console = getConsole();
    const QList<OdDbDatabase*> open = console ? console->openDatabases() : QList<OdDbDatabase*>();
    OdDbDatabase* pShown = OdDbDatabase::cast(m_shownDb).get();
    if (pShown && !open.contains(pShown))
      forgetDatabase(pShown);
    refreshPalette(nullptr, true);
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
    if (!data.isEmpty())
      state.current.append(path);
    if (t == normalizedTopic(kHotGripChanged))
      state.hotGrip = path;
  }
}
