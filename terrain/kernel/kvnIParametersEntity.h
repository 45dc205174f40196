#ifndef KVN_I_PARAMETERS_ENTITY_H
#define KVN_I_PARAMETERS_ENTITY_H

// An entity's parameters as a dictionary of names to values, always holding
// "EntityType" with the class's short name. The exchange export and its
// conversion back move entities through these dictionaries.
#include <QMap>
#include <QString>
#include <QVariant>

class OdDbEntity;

class kvnIParametersEntity
{
public:
  virtual ~kvnIParametersEntity() = default;

  // The entity's own map, refilled by each call: earlier references see the new contents.
  virtual const QMap<QString, QVariant>& getParametersDictionary() const = 0;
  // Takes the keys it knows; nothing is derived or rebuilt.
  virtual void setParametersByDictionary(const QMap<QString, QVariant>& dictionary) = 0;
  // False unless the entity is of the same kind.
  virtual bool copyParametersFrom(OdDbEntity* entity) = 0;
};

#endif
