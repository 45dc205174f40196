#ifndef OD_DB_XML_DB_TEXT_H
#define OD_DB_XML_DB_TEXT_H

// The page of single-line texts: oblique angle, mirroring and their resets
// to the style's values, style (with the style dialog), alignment, rotation,
// height, annotative flags, content, and two buttons that pick the base or
// the alignment point in the drawing with a live preview. Any edit makes the
// text's style and height the drawing's current ones (TEXTSTYLE, TEXTSIZE).
#include "OdPropBase.h"

class OdDbXmlDbText : public OdPropBase
{
public:
  static OdPropBasePtr createSource();

  ODPROP_SOURCE_CHOICE_OVERRIDES;
};

namespace kvn {
namespace db {
namespace props {

// The 18 alignment names of single-line texts, Align and Fit first.
OdStringArray singleLineAlignmentNames();
// The names of the drawing's text styles in table order.
void textStyleNames(const OdRxObject* database, OdStringArray& names);

} // namespace props
} // namespace db
} // namespace kvn

// Registers the page for "AcDbText" and "OdDbText", and removes it again.
class kvnDbTextPropertiesExtension
{
public:
  static void registerPropertyProviders();
  static void unregisterPropertyProviders();
};

#endif
