#ifndef OD_DB_XML_DB_MTEXT_H
#define OD_DB_XML_DB_MTEXT_H

// The page of multiline texts: style (with the style dialog), the "Document
// Editor" of rich texts, content, annotative flags, flow direction,
// alignment, rotation, width, height and the measured height and width.
// Rich texts are edited as RTF in the outside text editor.
#include "OdPropBase.h"

class OdDbXmlDbMText : public OdPropBase
{
public:
  static OdPropBasePtr createSource();

  ODPROP_SOURCE_CHOICE_OVERRIDES;
};

namespace kvn {
namespace db {
namespace props {

// The 14 alignment names of multiline texts: Align and Fit, then Bottom,
// Middle and Top with each column (no Base names).
OdStringArray multilineAlignmentNames();

} // namespace props
} // namespace db
} // namespace kvn

// Registers the page for "AcDbMText" and "OdDbMText", and removes it again.
class kvnDbMTextPropertiesExtension
{
public:
  static void registerPropertyProviders();
  static void unregisterPropertyProviders();
};

#endif
