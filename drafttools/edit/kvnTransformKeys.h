#ifndef KVN_TRANSFORM_KEYS_H
#define KVN_TRANSFORM_KEYS_H

// The row keys of the transform panels (copy, rotate, scale, mirror,
// wipeout) and of the distance dialog, built when the module loads: per
// panel its root key, the prefix of its saved options and one record per
// row. The distance dialog's table rows and cells carry a row index.
//
//   rotate::key(rotate::kDoFlip).optionKey();   // "#_rotate_func_20221209_1457#doflip"
//   dist::tableKey(dist::kLengthTableRowColDist).rowKey(1);
//                             // "#distshowdialog_20221114_1720#klengthtablerowcoldist[1]"
#include "kvnOptionKeys.h"

namespace kvn {
namespace drafttools {

using utils::prop::OptionKeyRecord;
using utils::prop::TableKeyRecord;

namespace dist {
enum Key
{
  kLengthTable,
  kDeltaTable,
  kCopyToClipboardButton,
  kKeyCount
};
enum TableKey
{
  kLengthTableRow,
  kLengthTableRowColCsName,
  kLengthTableRowColDist,
  kDeltaTableRow,
  kDeltaTableRowColCsName,
  kDeltaTableRowColX,
  kDeltaTableRowColY,
  kDeltaTableRowColZ,
  kTableKeyCount
};
const OdString& rootKey();
const OptionKeyRecord& key(Key k);
const TableKeyRecord& tableKey(TableKey k);
} // namespace dist

namespace copy {
enum Key
{
  kDivideDistance,
  kDoNumberOfCopies,
  kNumberOfCopiesForDivideDistance,
  kNumberOfCopiesForDoNumberOfCopies,
  kKeyCount
};
const OdString& rootKey();
const QString& settingsPrefix();
const OptionKeyRecord& key(Key k);
} // namespace copy

namespace rotate {
enum Key
{
  kDoFlip,
  kDivideDistance,
  kDoNumberOfCopies,
  kDoMove,
  kNumberOfCopiesForDivideDistance,
  kNumberOfCopiesForDoNumberOfCopies,
  kKeyCount
};
const OdString& rootKey();
const QString& settingsPrefix();
const OptionKeyRecord& key(Key k);
} // namespace rotate

namespace scale {
enum Key
{
  kDoCopy,
  kThreeFactors,
  kThreeFactorsGroup,
  kScaleX,
  kScaleY,
  kScaleZ,
  kTwoFences,
  kTwoPoints,
  kTwoPointsGroup,
  kScaleOnX,
  kScaleOnY,
  kScaleOnZ,
  kKeyCount
};
const OdString& rootKey();
const QString& settingsPrefix();
const OptionKeyRecord& key(Key k);
} // namespace scale

namespace mirror {
enum Key
{
  kMethodGroup,
  kDeleteOriginal,
  kGeomTargetInputGroup,
  kTwoPoints,
  kOnePointOnX,
  kOnePointOnY,
  kOnePointOnZ,
  kKeyCount
};
const OdString& rootKey();
const QString& settingsPrefix();
const OptionKeyRecord& key(Key k);
} // namespace mirror

namespace wipeout {
enum Key
{
  kMethodGroup,
  kBySelection,
  kDoEraseSelectedEntities,
  kByRect,
  kByCurve,
  kMaxAngularDeflection,
  kKeyCount
};
const OdString& rootKey();
const QString& settingsPrefix();
const OptionKeyRecord& key(Key k);
} // namespace wipeout

} // namespace drafttools
} // namespace kvn

#endif
