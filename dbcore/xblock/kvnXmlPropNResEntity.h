#ifndef KVN_XML_PROP_NRES_ENTITY_H
#define KVN_XML_PROP_NRES_ENTITY_H

// The properties of an entity that another object holds or refers to, shown
// as a sub-tree of that object's own properties: the property services
// describe the entity, and every path of the description is moved below a
// prefix the owner chooses. An entity not yet in a database is added to the
// given one without an owner, so the services can address it by id.
//
//   kvnXmlPropNResEntity light(pDb, OD_T("Entity/Lights"), pLight);
//   light.getPropertyValues(root);   // rows below "Entity/Lights/..."
#include "OdArray.h"
#include "OdDbEntity.h"
#include "OdDbObjectId.h"
#include "OdPropSource.h"
#include "OdString.h"

class OdDbDatabase;
class OdPropContext;
class OdPropServices;

class kvnXmlPropNResEntity
{
public:
  kvnXmlPropNResEntity(OdDbDatabase* db, const OdString& prefix, OdSmartPtr<OdDbEntity> entity);
  ~kvnXmlPropNResEntity();

  // Appends the entity's description, moved below the prefix; false when the
  // services give none.
  bool getPropertyValues(OdPropContext& context) const;
  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values, OdArray<OdString>& secondList);
  // True when the services took the value (no error text).
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);

  const OdDbObjectId& objectId() const { return m_objectId; }
  const OdString& prefix() const { return m_prefix; }

private:
  OdDbObjectId m_objectId;
  OdSmartPtr<OdDbEntity> m_entity;
  OdPropServices* m_services = nullptr;
  OdArray<OdString> m_classNames;
  OdString m_prefix;
};

#endif
