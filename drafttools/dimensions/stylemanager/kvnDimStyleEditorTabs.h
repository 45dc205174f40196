#ifndef KVN_DIM_STYLE_EDITOR_TABS_H
#define KVN_DIM_STYLE_EDITOR_TABS_H

// The seven tabs of the dimension style manager: one table of fields, each
// with its key, label, control, the working copy's value it shows, the rule
// that enables it and the edit that turns a changed value into dimension
// variables of the working copy.
#include "OdArray.h"
#include "OdString.h"

class OdPropContext;

namespace kvn {
namespace drafttools {
namespace dimensions {

class DimensionStyleEditor;

// The tabs with their groups and fields, under the tab control. A value that
// cannot be shown is written as an empty text.
void writeStyleTabs(const DimensionStyleEditor& editor, OdPropContext& tabControl);
// The choices of a combo of the tabs; false for a key that names none.
bool styleFieldChoices(const DimensionStyleEditor& editor, const OdString& key, OdArray<OdString>& values);
// Whether the key names a field that edits the working copy.
bool isStyleFieldKey(const OdString& key);
// The field's edit on the working copy, which is open for write; false, with
// nothing changed, for a value the field does not take.
bool editStyleField(DimensionStyleEditor& editor, const OdString& key, const OdString& value);

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
