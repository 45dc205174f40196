#include "kvnTransformKeys.h"

#include <QObject>

#include <vector>

namespace kvn {
namespace drafttools {

namespace {

using utils::prop::OptionKeyTable;

// Built when the module loads, in this order; each root key before its records.
const OptionKeyTable distTable(OD_T("DistShowDialog_20221114_1720"),
                               {{"kLengthTable", "kLengthTable"},
                                {"kDeltaTable", "kDeltaTable"},
                                {"kCopyToClipboardButton", QT_TRANSLATE_NOOP("QObject", "Copy to clipboard")}});

// Labels of table cells are shown as they stand.
const std::vector<TableKeyRecord> distTableKeys{
  {distTable.rootKey, "kLengthTableRow", "kLengthTableRow"},
  {distTable.rootKey, "kLengthTableRowColCsName", "CS"},
  {distTable.rootKey, "kLengthTableRowColDist", "Length"},
  {distTable.rootKey, "kDeltaTableRow", "kDeltaTableRow"},
  {distTable.rootKey, "kDeltaTableRowColCsName", "CS"},
  {distTable.rootKey, "kDeltaTableRowColX", "Delta X"},
  {distTable.rootKey, "kDeltaTableRowColY", "Delta Y"},
  {distTable.rootKey, "kDeltaTableRowColZ", "Delta Z"}};

const OptionKeyTable copyTable(OD_T("_copy_func_20221115_1041"),
                               {{"DivideDistance", QT_TRANSLATE_NOOP("QObject", "Fit")},
                                {"DoNumberOfCopies", QT_TRANSLATE_NOOP("QObject", "Multiple")},
                                {"NumberOfCopiesForDivideDistance", QT_TRANSLATE_NOOP("QObject", "Count")},
                                {"NumberOfCopiesForDoNumberOfCopies", QT_TRANSLATE_NOOP("QObject", "Count")}});

const OptionKeyTable rotateTable(OD_T("_rotate_func_20221209_1457"),
                                 {{"DoFlip", QT_TRANSLATE_NOOP("QObject", "Flip")},
                                  {"DivideDistance", QT_TRANSLATE_NOOP("QObject", "Fit")},
                                  {"DoNumberOfCopies", QT_TRANSLATE_NOOP("QObject", "Multiple")},
                                  {"DoMove", QT_TRANSLATE_NOOP("QObject", "Move")},
                                  {"NumberOfCopiesForDivideDistance", QT_TRANSLATE_NOOP("QObject", "Count")},
                                  {"NumberOfCopiesForDoNumberOfCopies", QT_TRANSLATE_NOOP("QObject", "Count")}});

const OptionKeyTable scaleTable(OD_T("_scale_func_20221202_1126"),
                                {{"DoCopy", QT_TRANSLATE_NOOP("QObject", "Copy")},
                                 {"ThreeFactors", QT_TRANSLATE_NOOP("QObject", "3 Factors")},
                                 {"ThreeFactorsGroup", QT_TRANSLATE_NOOP("QObject", "Options")},
                                 {"ScaleX", QT_TRANSLATE_NOOP("QObject", "Scale on X")},
                                 {"ScaleY", QT_TRANSLATE_NOOP("QObject", "Scale on Y")},
                                 {"ScaleZ", QT_TRANSLATE_NOOP("QObject", "Scale on Z")},
                                 {"TwoFences", QT_TRANSLATE_NOOP("QObject", "2 Fences")},
                                 {"TwoPoints", QT_TRANSLATE_NOOP("QObject", "2 Points")},
                                 {"TwoPointsGroup", QT_TRANSLATE_NOOP("QObject", "Options")},
                                 {"ScaleOnX", QT_TRANSLATE_NOOP("QObject", "Scale on X")},
                                 {"ScaleOnY", QT_TRANSLATE_NOOP("QObject", "Scale on Y")},
                                 {"ScaleOnZ", QT_TRANSLATE_NOOP("QObject", "Scale on Z")}});

const OptionKeyTable mirrorTable(OD_T("_mirror_func_20221129_0941"),
                                 {{"MethodGroup", QT_TRANSLATE_NOOP("QObject", "Method")},
                                  {"DeleteOriginal", QT_TRANSLATE_NOOP("QObject", "Delete Original")},
                                  {"GeomTargetInputGroup", QT_TRANSLATE_NOOP("QObject", "Geometric Target Input")},
                                  {"TwoPoints", QT_TRANSLATE_NOOP("QObject", "Two Points")},
                                  {"OnePointOnX", QT_TRANSLATE_NOOP("QObject", "One Point On X")},
                                  {"OnePointOnY", QT_TRANSLATE_NOOP("QObject", "One Point On Y")},
                                  {"OnePointOnZ", QT_TRANSLATE_NOOP("QObject", "One Point On Z")}});

const OptionKeyTable wipeoutTable(
  OD_T("_wipout_func_20221205_1716"),
  {{"MethodGroup", QT_TRANSLATE_NOOP("QObject", "Method")},
   {"BySelection", QT_TRANSLATE_NOOP("QObject", "By selection")},
   {"DoEraseSelectedEntities", QT_TRANSLATE_NOOP("QObject", "Remove selected entities")},
   {"ByRect", QT_TRANSLATE_NOOP("QObject", "By rects")},
   {"ByCurve", QT_TRANSLATE_NOOP("QObject", "By curve")},
   {"MaxAngularDeflection", QT_TRANSLATE_NOOP("QObject", "Max angular deflection (degrees)")}});

} // namespace

namespace dist {
const OdString& rootKey() { return distTable.rootKey; }
const OptionKeyRecord& key(Key k) { return distTable.records[k]; }
const TableKeyRecord& tableKey(TableKey k) { return distTableKeys[k]; }
} // namespace dist

#define KVN_TRANSFORM_PANEL_KEYS(Space, table)                                                                     \
  namespace Space {                                                                                                \
  const OdString& rootKey() { return table.rootKey; }                                                              \
  const QString& settingsPrefix() { return table.prefix; }                                                         \
  const OptionKeyRecord& key(Key k) { return table.records[k]; }                                                   \
  }

KVN_TRANSFORM_PANEL_KEYS(copy, copyTable)
KVN_TRANSFORM_PANEL_KEYS(rotate, rotateTable)
KVN_TRANSFORM_PANEL_KEYS(scale, scaleTable)
KVN_TRANSFORM_PANEL_KEYS(mirror, mirrorTable)
KVN_TRANSFORM_PANEL_KEYS(wipeout, wipeoutTable)

#undef KVN_TRANSFORM_PANEL_KEYS

} // namespace drafttools
} // namespace kvn
