#ifndef OD_DB_XML_DB_ENTITY_H
#define OD_DB_XML_DB_ENTITY_H

// The general page of every entity: the style toolbar (colour, linetype,
// lineweight, layer, transparency), the "General" category (id, linetype
// scale, plot style, hyperlink), the extended data and, for an entity of
// another drawing than the current one, a warning.
#include "OdPropBase.h"

class OdResBuf;
class OdDbHyperlinkCollection;
class OdDbObject;
typedef OdSmartPtr<OdDbHyperlinkCollection> OdDbHyperlinkCollectionPtr;
typedef OdSmartPtr<OdDbObject> OdDbObjectPtr;

class OdDbXmlDbEntity : public OdPropBase
{
public:
  static OdPropBasePtr createSource();

  bool getPropertyValues(OdPropContext& page) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
};

namespace kvn {
namespace db {
namespace props {

// The names of the plot style dictionary, ByLayer and ByBlock first unless the
// dictionary starts with "ByLayer" or "ByBlock"; false when there is no dictionary.
bool plotStyleNames(OdDbStub* dictionaryId, OdStringArray& names);
// One read-only element per value of an extended-data item, typed by its result type.
void addXDataProperty(const OdPropBase* source, OdPropContext& parent, const OdString& name, const OdResBuf& item);
// The first hyperlink of the object of a drawing database, opened for write
// (handed back through opened) or, without opened, for read; null when the
// object does not open or has no hyperlink protocol extension.
OdDbHyperlinkCollectionPtr hyperlinkCollection(OdDbStub* id, OdDbObjectPtr* opened = nullptr);
// The entity's first hyperlink (its name), empty when it has none.
OdString getEntityHyperLink(const OdRxObject* entity);
OdString getEntityHyperLink(OdDbStub* id);
inline OdString getEntityHyperLink(const OdDbObjectId& id) { return getEntityHyperLink(id.stub()); }
// Makes the text the entity's only hyperlink, as its name and description
// (none for an empty text); the entity is opened for write. False, nothing
// changed, for an object without hyperlinks.
bool setEntityHyperLink(const OdDbObjectId& id, const OdString& link);
void setEntityHyperLink(const OdString& link, OdDbStub* id);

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
