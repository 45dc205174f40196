#ifndef KVN_MODIFY_KEYS_H
#define KVN_MODIFY_KEYS_H

// The row keys of the modify panels: one record per row of each panel
// (built when the module loads, read-only afterwards), the panel's root key
// and the prefix of its saved options. A record's option key is the root key
// followed by the key name lower-cased; a key name in two panels gives two
// records with two keys.
//
//   chamfer::key(chamfer::kInputLength).optionKey();  // "#_chamfer_func_...#inputlength"
//   chamfer::settingsPrefix();                         // "#_chamfer_func_...#/"
#include "kvnOptionKeys.h"

#include <QString>

#include <array>

namespace kvn {
namespace drafttools {

using utils::prop::OptionKeyRecord;

namespace chamfer {
enum Key
{
  kMethodGroup,
  kDoSelTwoLines,
  kDoSelOnePol2dCorner,
  kDoAllPol2dCorner,
  kOptionsGroup,
  kTwoPoints,
  kLength,
  kTwoLength,
  kAngleAndLength,
  kInputLength,
  kInputFirstLength,
  kInputSecondLength,
  kInputAngle,
  kInputLengthForAngle,
  kKeyCount
};
const OdString& rootKey();
const QString& settingsPrefix();
const OptionKeyRecord& key(Key k);
} // namespace chamfer

namespace fillet {
enum Key
{
  kRadius,
  kDoFlip,
  kMethodGroup,
  kDoSelTwoLines,
  kDoSelOnePol2dCorner,
  kDoAllPol2dCorner,
  kKeyCount
};
const OdString& rootKey();
const QString& settingsPrefix();
const OptionKeyRecord& key(Key k);
} // namespace fillet

namespace trim {
enum Key
{
  kDoBreak,
  kMethodGroup,
  kDoPoint,
  kDoOneLineOrArc,
  kDoTwoLinesOrArcs,
  kOptionsGroup,
  kOnePoint,
  kTwoPoints,
  kFitLength,
  kAddLength,
  kDoInside,
  kKeyCount
};
const OdString& rootKey();
const QString& settingsPrefix();
const OptionKeyRecord& key(Key k);
} // namespace trim

// The group-create panel of the group commands.
namespace create {
enum Key
{
  kMethodGroup,
  kUnnamed,
  kNamed,
  kNameField,
  kDescrField,
  kKeyCount
};
const OdString& rootKey();
const QString& settingsPrefix();
const OptionKeyRecord& key(Key k);
} // namespace create

// The group-rename dialog: one row, no saved options.
namespace rename {
enum Key
{
  kName,
  kKeyCount
};
const OdString& rootKey();
const OptionKeyRecord& key(Key k);
} // namespace rename

// The linetypes help lines need in a drawing, in the order they are loaded.
const std::array<OdString, 2>& helpLineLinetypes();

} // namespace drafttools
} // namespace kvn

#endif
