#ifndef OD_DB_XML_PROP_ASSETS_SPAWNER_H
#define OD_DB_XML_PROP_ASSETS_SPAWNER_H

// The page of an assets spawner: its spawn entries, one category
// each, with buttons to add, remove and recompute them and to bring a block
// in from the project or the content library.
#include "OdPropBase.h"

class OdDbXmlPropAssetsSpawner : public OdPropBase
{
public:
  static OdPropBasePtr create();

  ODPROP_SOURCE_CHOICE_OVERRIDES;
};

// The spawner's page registration, for the core module's start-up.
class kvnOdDbSpawnerEx
{
public:
  static void registerEntityPropertiesSource();
  static void unregisterEntityPropertiesSource();
};

#endif
