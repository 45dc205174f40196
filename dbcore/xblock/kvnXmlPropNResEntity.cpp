#include "kvnXmlPropNResEntity.h"

#include "OdPropContext.h"
#include "OdPropServices.h"

#include "OdDbDatabase.h"
#include "OdRxClass.h"

kvnXmlPropNResEntity::kvnXmlPropNResEntity(OdDbDatabase* db, const OdString& prefix, OdSmartPtr<OdDbEntity> entity)
  : m_entity(entity)
  , m_prefix(prefix)
{
  if (!m_entity.isNull())
  {
    if (db && m_entity->database() != db)
      m_entity->setDatabaseDefaults(db);
    m_objectId = m_entity->objectId();
    if (!m_objectId.isValid() && db)
      m_objectId = db->addOdDbObject(m_entity.get());
    m_classNames.append(m_entity->isA()->name());
  }
  m_services = getPropServices();
  if (m_prefix.getLength() > 0 && m_prefix.getAt(m_prefix.getLength() - 1) == L'/')
    m_prefix = m_prefix.left(m_prefix.getLength() - 1);
}

kvnXmlPropNResEntity::~kvnXmlPropNResEntity() = default;

bool kvnXmlPropNResEntity::getPropertyValues(OdPropContext& context) const
{
  if (!m_services || m_classNames.isEmpty())
    return false;
  OdString xml;
  m_services->getObjectPropertiesXml(xml, OD_T("Entity"), m_objectId, m_classNames);
  if (xml.isEmpty())
    return false;
  OdString from(OD_T("<Property Path=\"Entity"));
  OdString to(OD_T("<Property Path=\""));
  to += m_prefix;
  xml.replace(from, to);
  context.appendXml(xml);
  return true;
}

bool kvnXmlPropNResEntity::getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                                     OdArray<OdString>& secondList)
{
  if (!m_services)
    return false;
  return m_services->getPossibleValues(m_objectId, m_classNames, path, values, secondList);
}

bool kvnXmlPropNResEntity::setPropertyValue(const OdString& path, const OdString& value,
                                            OdPropSource::Action_t& action)
{
  if (!m_objectId.isValid() || !m_services)
    return false;
  OdString error;
  m_services->setValueXmlProps(error, m_objectId, m_classNames, path, value, OdString(), action);
  return error.isEmpty();
}
