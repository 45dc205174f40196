/*
 * Gathers the bills of a drawing's entities into one CSV text and saves it in a single step. An
 * entity's own bill is taken first; only without one is a temporary bill made, for a lawn or a
 * cone, and both kinds go through the same record writer. The text is complete before the target
 * file is opened.
 */
#include "kvnBomExport.h"

#include "kvnDbCone.h"
#include "kvnDbLawn.h"
#include "kvnDrawingEntities.h"
#include "kvnSiteKinds.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"

#include <QObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

void appendRecord(QByteArray& out, const CBillOfMaterials& bill, OdDbDatabase* pDb, const OdString& id)
{
  // Every record has six fields: this one fills the first two and leaves four empty, the rows
  // below do the reverse. A bill without rows still gives this line.
  out += (kvnBomCsvField(bill.getPrefix().toQString()) + QLatin1Char(',') + kvnBomCsvField(id.toQString()) +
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

// The rows of an object that keeps no bill of its own, made from what it
// tells; false for every other object.
bool madeBill(const OdDbEntity* pEntity, CBillOfMaterials& bill)
{
  if (const kvnDbLawn* lawn = kvnDbLawn::cast(pEntity).get())
  {
    bill.setPrefix(OdString::fromQString(QObject::tr("Lawn")));
    bill.addRow(OdString::fromQString(QObject::tr("Lawn area")), kBomArea, lawn->getLawnArea());
    bill.addRow(OdString::fromQString(QObject::tr("Rolls")), kBomCount, lawn->getCountRolls());
    return true;
  }
  if (const kvnDbCone* cone = kvnDbCone::cast(pEntity).get())
  {
    const std::vector<double> v = cone->parameterValues();
    // Without all three sizes no bill is made, and the cone is left out of the export.
    if (v.size() < 3)
      return false;
    // Height, top and bottom radius, scaled as placed.
    const double s = cone->placement().getCsXAxis().length();
    const double h = v[0] * s, r = v[1] * s, R = v[2] * s;
    // With h = 3, r = 1 and R = 5 the slant is hypot(3, 4) = 5, the volume 31 pi and the surface
    // 30 pi + 26 pi = 56 pi.
    const double slant = std::hypot(h, R - r);
    bill.setPrefix(OdString::fromQString(QObject::tr("Cone")));
    bill.addRow(OdString::fromQString(QObject::tr("Volume")), kBomVolume, M_PI * h * (R * R + R * r + r * r) / 3.0);
    bill.addRow(OdString::fromQString(QObject::tr("Surface")), kBomArea, M_PI * (R + r) * slant + M_PI * (R * R + r * r));
    return true;
  }
  return false;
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
  if (!std::isfinite(value))
    return QString::number(value);
  // Six significant digits, whole numbers in full: never an exponent.
  const double size = std::fabs(value);
  // Zero has no logarithm, so it is given 0 here. 1234.567 has leading 3 and gets 2 decimals,
  // hence 1234.57; 0.00001 has leading -5 and gets 10 decimals, trimmed below.
  const int leading = size > 0.0 ? int(std::floor(std::log10(size))) : 0;
  const int decimals = std::min(15, std::max(0, 5 - leading));
  QString text = QString::number(value, 'f', decimals);
  // Only zeros after a point may go: 1200.00 becomes 1200, while 1000000 is printed without a
  // point and keeps its zeros.
  if (text.contains(QLatin1Char('.')))
  {
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
      text.chop(1);
  }
  // A tiny negative such as -1e-16 rounds to zero at 15 decimals but keeps its sign until here.
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QByteArray kvnBomCsv(OdDbDatabase* pDb)
{
  QByteArray out;
  kvnForEachDrawingEntity(pDb, [&](OdDbEntity* pEntity) {
    CBillOfMaterials made;
    if (const CBillOfMaterials* bill = kvnBomOf(pEntity))
      appendRecord(out, *bill, pDb, bill->getId());
    else if (madeBill(pEntity, made))
      // Their id is the object's handle, the same for every export.
      appendRecord(out, made, pDb, OdString(made.getPrefix().c_str(), 1) + OD_T(".") + pEntity->objectId().getHandle().ascii());
  });
  return out;
}

bool kvnWriteBomCsv(OdDbDatabase* pDb, const QString& path, QString& error)
{
  const QByteArray text = kvnBomCsv(pDb);
  QSaveFile file(path);
  // QSaveFile replaces the target only at commit, and a short write counts as a failure like any
  // other.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}
