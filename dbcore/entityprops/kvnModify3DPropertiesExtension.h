#ifndef KVN_MODIFY3D_PROPERTIES_EXTENSION_H
#define KVN_MODIFY3D_PROPERTIES_EXTENSION_H
// Registers the pages of placed 3D objects with the property services: the
// lights container at the front of the block reference's lists, the
// Modify-3D page for block references and FBX scene wrappers, and the
// polygon mesh's page.
class kvnModify3DPropertiesExtension
{
public:
  static void registerPropertyProviders();
  static void unregisterPropertyProviders();
};

#endif
