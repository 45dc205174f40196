#ifndef OD_DB_XML_DB_ENTITY_H
#define OD_DB_XML_DB_ENTITY_H

// The general page of every entity: the style toolbar (colour, linetype,
// lineweight, layer, transparency), the "General" category (id, linetype
// scale, plot style, hyperlink), the extended data and, for an entity of
// another drawing than the current one, a warning.
#include "OdPropBase.h"
#include "kvnEntityHyperlinks.h"

class OdResBuf;

class OdDbXmlDbEntity : public OdPropBase
{
public:
  static OdPropBasePtr createSource();

  ODPROP_SOURCE_CHOICE_OVERRIDES;
};

namespace kvn {
namespace db {
namespace props {

// The names of the plot style dictionary, ByLayer and ByBlock first unless the
// dictionary starts with "ByLayer" or "ByBlock"; false when there is no dictionary.
bool plotStyleNames(OdDbStub* dictionaryId, OdStringArray& names);
// One read-only element per value of an extended-data item, typed by its result type.
void addXDataProperty(const OdPropBase* source, OdPropContext& parent, const OdString& name, const OdResBuf& item);

} // namespace props
} // namespace db
} // namespace kvn

// Registers the general page for "AcDbEntity" and "OdDbEntity" with the
// property services, and removes it again.
class kvnDbEntityPropertiesExtension
{
public:
  static void registerPropertyProviders();
  static void unregisterPropertyProviders();
};

#endif
