#ifndef KVN_BOM_EXPORT_H
#define KVN_BOM_EXPORT_H

// The bills of materials of a drawing's site entities as CSV: one record
// line "prefix,id,,,," per entity and one row line ",,name,kind,value,unit"
// per row, UTF-8 with LF line ends, no header.
#include "CBillOfMaterials.h"

#include <QString>

#include <functional>

class OdDbDatabase;
class OdDbEntity;

// The record of an entity of a class that carries one; null for every other entity.
const CBillOfMaterials* kvnBomOf(const OdDbEntity* pEntity);

// A CSV field: in double quotes, each inner quote doubled, when it holds a
// comma, a double quote or a line break; otherwise as it stands.
QString kvnBomCsvField(const QString& text);

// The value in fixed notation, six significant digits, whole numbers in
// full ("1234567", "1234.57", "0.00001"), as a millimetre bill's areas need.
QString kvnBomNumber(double value);

// The CSV text of every visited record: model space first, then every other
// block table record in table order, erased entities skipped, no nesting.
// Lawns and cones, which keep no bill, give one made from their sizes under
// an id of their handle.
QByteArray kvnBomCsv(OdDbDatabase* pDb);

// Writes the CSV to path, replacing a file only when complete; false with
// error set when it cannot be written (an existing file is then left as it was).
bool kvnWriteBomCsv(OdDbDatabase* pDb, const QString& path, QString& error);

#endif
