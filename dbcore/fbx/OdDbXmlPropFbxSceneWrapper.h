#ifndef OD_DB_XML_PROP_FBX_SCENE_WRAPPER_H
#define OD_DB_XML_PROP_FBX_SCENE_WRAPPER_H

// The property source of an FBX scene wrapper: its file name, the mesh and
// skeleton switches, the animation with its speed, the pose and the times.
#include "OdPropBase.h"

class OdDbXmlPropFbxSceneWrapper : public OdPropBase
{
public:
  ODPROP_SOURCE_CHOICE_OVERRIDES;
};

#endif
