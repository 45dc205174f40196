#include "OdDbXRefMan.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>

namespace {

struct Attached
{
  OdDbDatabasePtr pXref;
  OdDbObjectId recordId;
};

// Loaded references by host drawing and record handle, and each external
// database's place in its host. Dropped when the host drawing goes.
struct XrefTables
{
  std::recursive_mutex mutex;
  std::map<const OdDbDatabase*, std::map<OdUInt64, Attached>> byHost;
  std::map<const OdDbDatabase*, std::pair<const OdDbDatabase*, OdDbObjectId>> place;
};

XrefTables& tables()
{
  static XrefTables t;
  return t;
}

class HostGoodbye : public OdDbDatabaseReactor
{
public:
  void goodbye(const OdDbDatabase* pDb) override
  {
    XrefTables& t = tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto host = t.byHost.find(pDb);
    if (host != t.byHost.end())
    {
      for (auto& entry : host->second)
        t.place.erase(entry.second.pXref.get());
      std::map<OdUInt64, Attached> gone;
      gone.swap(host->second);
      t.byHost.erase(host);
    }
    t.place.erase(pDb);
  }
  void addRef() override {}
  void release() override {}
};

HostGoodbye& goodbyeReactor()
{
  static HostGoodbye reactor;
  return reactor;
}

OdUInt64 keyOf(const OdDbBlockTableRecord* pRecord) { return OdUInt64(pRecord->objectId().getHandle()); }

QString drawingFile(const OdDbDatabase* pDb) { return pDb ? pDb->getFilename().toQString() : QString(); }

} // namespace

OdResult OdDbXRefMan::load(OdDbBlockTableRecord* pRecord)
{
  if (!pRecord || !pRecord->isFromExternalReference() || !pRecord->database())
    return eInvalidInput;
  OdDbDatabase* pHost = pRecord->database();
  if (xrefDatabase(pRecord))
    return eOk;
  QString path = pRecord->pathName().toQString();
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!QDir::isAbsolutePath(path) && !drawingFile(pHost).isEmpty())
    path = QDir(QFileInfo(drawingFile(pHost)).absolutePath()).filePath(path);
  if (!QFileInfo(path).isFile())
    return eFileNotFound;
  const QString canonical = QFileInfo(path).canonicalFilePath();
  // A drawing that references itself through the chain is not read again.
  for (const OdDbDatabase* pUp = pHost; pUp; pUp = hostDatabase(pUp))
    if (QFileInfo(drawingFile(pUp)).canonicalFilePath() == canonical)
      return eInvalidInput;
  OdDbHostAppServices* pServices = pHost->appServices();
  if (!pServices)
    return eNoDatabase;
  OdDbDatabasePtr pXref;
  try
  {
    pXref = pServices->readFile(OdString::fromQString(path));
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eCantOpenFile : e.code();
  }
  if (pXref.isNull())
    return eCantOpenFile;
  {
    XrefTables& t = tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    if (t.byHost.find(pHost) == t.byHost.end())
      pHost->addReactor(&goodbyeReactor());
    t.byHost[pHost][keyOf(pRecord)] = Attached{pXref, pRecord->objectId()};
    t.place[pXref.get()] = {pHost, pRecord->objectId()};
  }
  // Its own references, each chain checked for cycles above.
  loadAll(pXref);
  return eOk;
}

void OdDbXRefMan::unload(OdDbBlockTableRecord* pRecord)
{
  if (!pRecord || !pRecord->database())
    return;
  OdDbDatabasePtr gone;
  XrefTables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto host = t.byHost.find(pRecord->database());
  if (host == t.byHost.end())
    return;
  auto entry = host->second.find(keyOf(pRecord));
  if (entry == host->second.end())
    return;
  gone = entry->second.pXref;
  t.place.erase(gone.get());
  host->second.erase(entry);
}

namespace {
template <class F>
void forEachReference(OdDbDatabase* pHost, F&& f)
{
  if (!pHost)
    return;
  OdDbSymbolTablePtr pBlocks = pHost->getBlockTableId().openObject(OdDb::kForRead);
  if (pBlocks.isNull())
    return;
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::cast(it->getRecord().get());
    if (!pRecord.isNull() && pRecord->isFromExternalReference())
      f(pRecord.get());
  }
}
} // namespace

void OdDbXRefMan::unloadAll(OdDbDatabase* pHost)
{
  forEachReference(pHost, [](OdDbBlockTableRecord* pRecord) { unload(pRecord); });
}

void OdDbXRefMan::loadAll(OdDbDatabase* pHost)
{
  forEachReference(pHost, [](OdDbBlockTableRecord* pRecord) {
    if (!pRecord->isUnloaded())
      load(pRecord);
  });
}

OdDbDatabase* OdDbXRefMan::xrefDatabase(const OdDbBlockTableRecord* pRecord)
{
  if (!pRecord || !pRecord->database())
    return nullptr;
  XrefTables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto host = t.byHost.find(pRecord->database());
  if (host == t.byHost.end())
    return nullptr;
  auto entry = host->second.find(keyOf(pRecord));
  return entry == host->second.end() ? nullptr : entry->second.pXref.get();
}

bool OdDbXRefMan::isResolved(const OdDbBlockTableRecord* pRecord) { return xrefDatabase(pRecord) != nullptr; }

OdDbObjectId OdDbXRefMan::xrefBlockId(const OdDbDatabase* pXrefDb)
{
  XrefTables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto found = t.place.find(pXrefDb);
  return found == t.place.end() ? OdDbObjectId() : found->second.second;
}

OdDbDatabase* OdDbXRefMan::hostDatabase(const OdDbDatabase* pXrefDb)
{
  XrefTables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto found = t.place.find(pXrefDb);
  return found == t.place.end() ? nullptr : const_cast<OdDbDatabase*>(found->second.first);
}

std::vector<OdDbDatabase*> OdDbXRefMan::referencedDatabases(OdDbDatabase* pHost)
{
  std::vector<OdDbDatabase*> reached;
  std::vector<OdDbDatabase*> stack{pHost};
  while (!stack.empty())
  {
    OdDbDatabase* pDb = stack.back();
    stack.pop_back();
    forEachReference(pDb, [&](OdDbBlockTableRecord* pRecord) {
      OdDbDatabase* pXref = xrefDatabase(pRecord);
      if (!pXref || pXref == pHost)
        return;
      for (OdDbDatabase* seen : reached)
        if (seen == pXref)
          return;
      reached.push_back(pXref);
      stack.push_back(pXref);
    });
  }
  return reached;
}
