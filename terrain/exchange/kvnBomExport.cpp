#include "kvnBomExport.h"

#include "kvnDrawingEntities.h"
#include "kvnSiteKinds.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"

#include <QSaveFile>

namespace {

void appendRecord(QByteArray& out, const CBillOfMaterials& bill, OdDbDatabase* pDb)
{
  out += (kvnBomCsvField(bill.getPrefix().toQString()) + QLatin1Char(',') + kvnBomCsvField(bill.getId().toQString()) +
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
  // The kinds that carry a record, in their order of registration.
  const kvnSiteKind* kind = kvnSiteKinds::find(pEntity, &kvnSiteKind::bom);
  return kind ? kind->bom(pEntity) : nullptr;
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
