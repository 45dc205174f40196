#include "kvnTablesModule.h"

#include "kvnDbTable.h"

#include "IkvnConsole.h"
#include "kvnCallJournal.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"

#include <QJsonObject>
#include <QUuid>

ODRX_DEFINE_DYNAMIC_MODULE(kvnTablesModule);

namespace {

const QString kModule = QStringLiteral("kvnTables");

void report(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->putMessage(text);
  else
    qWarning("%s", qUtf8Printable(text));
}

OdString newKey()
{
  return OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

} // namespace

kvnTablesService::kvnTablesService(QObject* parent)
  : QObject(parent)
{
}

OdDbDatabase* kvnTablesService::targetDatabase(const kvnDbTable* table)
{
  if (!table)
    return nullptr;
  const OdDbObjectId creator = table->creatorId();
  if (creator.isValid() && creator.database())
    return creator.database();
  if (IkvnConsole* console = getConsole())
    if (OdRxObject* current = console->currentDatabase())
      return OdDbDatabase::cast(current).get();
  return nullptr;
}

bool kvnTablesService::addTable(kvnDbTable* table)
{
  bool added = false;
  QString problem;
  const QString name = table ? table->displayName().toQString() : QString();
  if (!table)
    problem = tr("No table was given.");
  else if (table->isDBRO())
    added = true;
  else if (OdDbDatabase* pDb = targetDatabase(table))
  {
    try
    {
      OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
      const OdString dictionaryName = OdString::fromQString(QString::fromLatin1(kDictionaryName));
      OdDbDictionaryPtr pTables = OdDbDictionary::cast(pNod->getAt(dictionaryName, OdDb::kForWrite));
      if (pTables.isNull())
      {
        if (pNod->has(dictionaryName))
          throw OdError(eWrongObjectType, OD_T("the named-objects entry KVN_TABLES is no dictionary"));
        pTables = OdDbDictionary::createObject();
        pNod->setAt(dictionaryName, pTables);
      }
      OdString key = table->uuid();
      if (!OdDbDictionary::isValidKey(key) || pTables->has(key))
        key = newKey();
      pTables->setAt(key, table);
      added = table->isDBRO();
      if (!added)
        problem = tr("The drawing did not take the table \"%1\".").arg(name);
    }
    catch (const OdError& e)
    {
      problem = tr("The table \"%1\" could not be added to the drawing: %2").arg(name, e.description().toQString());
    }
  }
  else
    problem = tr("The table \"%1\" could not be added: no drawing is open.").arg(name);

  if (!problem.isEmpty())
    report(problem);
  if (kvnCallJournal::isEnabled())
  {
    QJsonObject args;
    args.insert(QStringLiteral("displayName"), name);
    if (table)
      args.insert(QStringLiteral("uuid"), table->uuid().toQString());
    kvnCallJournal::record(kModule, QStringLiteral("addTable"), args, added);
  }
  return added;
}

kvnTablesModule::kvnTablesModule() = default;
kvnTablesModule::~kvnTablesModule() = default;

void kvnTablesModule::initApp()
{
  kvnDbTableInitClasses();
  m_pService.reset(new kvnTablesService);
  if (IkvnServices* app = IkvnServices::instance())
    if (!app->registerService(QString::fromLatin1(kvnITablesModule::serviceId()), m_pService.get()))
      report(kvnTablesService::tr("Another tables service is registered already; kvnTables stays unused."));
  if (kvnCallJournal::isEnabled())
    kvnCallJournal::record(kModule, QStringLiteral("initApp"));
}

void kvnTablesModule::uninitApp()
{
  if (kvnCallJournal::isEnabled())
    kvnCallJournal::record(kModule, QStringLiteral("uninitApp"));
  if (IkvnServices* app = IkvnServices::instance())
    app->unregisterService(QString::fromLatin1(kvnITablesModule::serviceId()), m_pService.get());
  m_pService.reset();
  kvnDbTableUninitClasses();
}
