#include "kvnBomExport.h"

#include "kvnDbBorder.h"
#include "kvnDbBuilding.h"
#include "kvnDbFence.h"
#include "kvnDbPatio.h"
#include "kvnDbPond.h"
#include "kvnDbRoad.h"
#include "kvnDbStair.h"
#include "kvnDbSwimPool.h"
#include "kvnDbWall.h"
#include "kvnDbXZone.h"
#include "kvnDrawingEntities.h"
#include "kvnExchangeCommands.h"

#include "IkvnApplication.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"

#include <QObject>
#include <QSaveFile>

namespace {

typedef const CBillOfMaterials* (*BomReader)(const OdDbEntity*);

template <class T>
const CBillOfMaterials* readBom(const OdDbEntity* pEntity)
{
  return &static_cast<const T*>(pEntity)->getBOMForRead();
}

struct BomOwner
{
  OdRxClass* (*desc)();
  BomReader read;
};

// The classes that carry a record, in the order the export tests them; the
// first that matches gives the record. A class joins with one line here;
// curbs and hedges keep records the export leaves out.
const BomOwner kOwners[] = {
  {&kvnDbBorder::desc, &readBom<kvnDbBorder>},
  {&kvnDbWall::desc, &readBom<kvnDbWall>},
  {&kvnDbPatio::desc, &readBom<kvnDbPatio>},
  {&kvnDbStair::desc, &readBom<kvnDbStair>},
  {&kvnDbSwimPool::desc, &readBom<kvnDbSwimPool>},
  {&kvnDbBuilding::desc, &readBom<kvnDbBuilding>},
  {&kvnDbRoad::desc, &readBom<kvnDbRoad>},
  {&kvnDbFence::desc, &readBom<kvnDbFence>},
  {&kvnDbXZone::desc, &readBom<kvnDbXZone>},
  {&kvnDbPond::desc, &readBom<kvnDbPond>},
};

void appendRecord(QByteArray& out, const CBillOfMaterials& bill, OdDbDatabase* pDb)
{
  out += (kvnBomCsvField(bill.prefix().toQString()) + QLatin1Char(',') + kvnBomCsvField(bill.id().toQString()) +
          QStringLiteral(",,,,\n"))
           .toUtf8();
  for (int i = 0; i < bill.rowCount(); ++i) {
    const BomRow* row = bill.rowAt(i);
    out += (QStringLiteral(",,") + kvnBomCsvField(row->name.toQString()) + QLatin1Char(',') +
            kvnBomCsvField(BomRow::kindName(row->kind).toQString()) + QLatin1Char(',') + kvnBomNumber(row->value) +
            QLatin1Char(',') + kvnBomCsvField(row->unitSuffix(pDb).toQString()) + QLatin1Char('\n'))
             .toUtf8();
  }
}

} // namespace

const CBillOfMaterials* kvnBomOf(const OdDbEntity* pEntity)
{
  if (!pEntity)
    return nullptr;
  for (const BomOwner& owner : kOwners) {
    OdRxClass* cls = owner.desc();
    if (cls && pEntity->isKindOf(cls))
      return owner.read(pEntity);
  }
  return nullptr;
}

QString kvnBomCsvField(const QString& text)
{
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
      !text.contains(QLatin1Char('\r')))
    return text;
  QString quoted = text;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString kvnBomNumber(double value)
{
  return QString::number(value, 'g', 6);
}

QByteArray kvnBomCsv(OdDbDatabase* pDb)
{
  QByteArray out;
  kvnForEachDrawingEntity(pDb, [&](OdDbEntity* pEntity) {
    if (const CBillOfMaterials* bill = kvnBomOf(pEntity))
      appendRecord(out, *bill, pDb);
  });
  return out;
}

bool kvnWriteBomCsv(OdDbDatabase* pDb, const QString& path, QString& error)
{
  const QByteArray text = kvnBomCsv(pDb);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

void kvnBillOfMaterialsCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase()).get();
  OdEdUserIO* io = pCmdCtx->userIO();
  const OdString prompt = OdString::fromQString(QObject::tr("Save BOM"));
  OdString path;
  while (path.isEmpty())
    path = io->getFilePath(prompt, OdEd::kGfpForSave, prompt, OD_T("csv"), OdString(), OD_T("CSV (*.csv)|*.csv"));
  const QString fileName = getApplication() ? getApplication()->toQString(path) : path.toQString();
  QString error;
  if (!kvnWriteBomCsv(pDb, fileName, error))
    io->putString(OdString::fromQString(QObject::tr("The bill of materials cannot be written to \"%1\": %2")
                                          .arg(fileName, error)));
}
