#ifndef KVN_MODIFY3D_PROPERTIES_EXTENSION_H
#define KVN_MODIFY3D_PROPERTIES_EXTENSION_H

// The property sources of placed 3D objects, registered by class name.
class kvnModify3DPropertiesExtension
{
public:
  static void registerPropertyProviders();
  static void unregisterPropertyProviders();
};

#endif
