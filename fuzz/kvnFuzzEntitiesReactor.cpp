// The entities reactor's record: read through a file filer of a drawing with
// or without the format stamp; a refused record keeps nothing, an accepted one
// writes the same bytes again.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDbEntitiesReactor.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbLine.h"
#include "OdDbTaggedFiler.h"

namespace
{
// Makes sample reactors with the command that creates them, files them as seeds, and hands the
// input to the shared body for stamped records. The class must be registered before a reactor is
// created, so each entry function registers first; the desc() test keeps a repeated call from
// registering twice. One seed comes from the reactor's own filing, the other is written field by
// field.
void registerClass()
{
  if (!kvnDbEntitiesReactor::desc())
    kvnDbEntitiesReactor::rxInit();
}

OdDbObjectId addLine(OdDbDatabase* pDb, double y)
{
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(0, y, 0));
  line->setEndPoint(OdGePoint3d(10, y, 0));
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(line);
}

// A reactor on a host line observing two more.
kvnDbEntitiesReactorPtr sampleReactor(OdDbDatabase* pDb)
{
  const OdDbObjectId host = addLine(pDb, 0);
  OdDbObjectIdArray observed;
  observed.append(addLine(pDb, 1));
  observed.append(addLine(pDb, 2));
  kvnDbEntitiesReactor::createEntitiesReactorCommand(host, observed, OD_T("regen"), true, true, false);
  OdDbDictionaryPtr dictionary = host.safeOpenObject()->extensionDictionary().safeOpenObject();
  // The command leaves the reactor in the host's extension dictionary, so it is fetched from there
  // by name.
  return kvnDbEntitiesReactor::cast(dictionary->getAt(OD_T("kvnDbEntitiesReactor")).safeOpenObject().get());
}
} // namespace

void kvnFuzzAddEntitiesReactor(OdDbDatabase* pDb)
{
  registerClass();
  sampleReactor(pDb);
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzEntitiesReactorSeeds()
{
  kvnFuzzPlatform();
  registerClass();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  kvnDbEntitiesReactorPtr reactor = sampleReactor(pDb);
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("entitiesreactor.bin"), kvnFuzzStampedSeed(true, kvnFuzzRecordOf(reactor, pDb)));
  // The older layout: the version word before the object's fields.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  filer->wrInt32(0);
  // The qualified call writes the base object's fields alone, past any override in the reactor.
  reactor->OdDbObject::dwgOutFields(filer);
  filer->wrString(reactor->actionCommand());
  filer->wrBool(true);
  filer->wrBool(false);
  filer->wrBool(true);
  filer->wrSoftPointerId(reactor->hostId());
  // The count must equal the ids that follow. The sample observes two lines but only the first is
  // written, so a 2 would promise an id that is not there.
  filer->wrInt32(1);
  filer->wrSoftPointerId(reactor->observedEntities().first());
  out.emplace_back(QStringLiteral("entitiesreactor-old.bin"), kvnFuzzStampedSeed(false, filer->takeData()));
  return out;
}

int kvnFuzzEntitiesReactor(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClass();
  kvnDbEntitiesReactorPtr reactor = kvnDbEntitiesReactor::createObject();
  // The lambda describes a newly created reactor: no command, no ids, all three flags off.
  return kvnFuzzStampedRecordBody(data, size, reactor, "entities reactor", [&] {
    if (!reactor->actionCommand().isEmpty() || !reactor->observedEntities().isEmpty() || !reactor->hostId().isNull() ||
        reactor->selectHost() || reactor->selectFired() || reactor->selectObserved())
      kvnFuzzFail("a refused entities reactor record left a half-read reactor");
  });
}
