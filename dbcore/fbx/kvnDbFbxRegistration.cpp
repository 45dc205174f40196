/*
 * Brings the FBX classes, manager and property provider up in one order and down in exactly the
 * reverse, so each step runs while those set up before it still exist.
 */
#include "kvnDbFbxRegistration.h"

#include "kvnDbFbxSceneDescriptor.h"
#include "kvnDbFbxSceneWrapper.h"

void kvnDbFbxInitApp()
{
  kvnDbFbxSceneDescriptor::rxInit();
  kvnDbFbxSceneWrapper::rxInit();
  kvnDbFbxSceneWrapper::initFBXManager();
  kvnDbFbxSceneWrapper::registerPropertiesSourceProvider();
}

void kvnDbFbxUninitApp()
{
  kvnDbFbxSceneWrapper::unregisterPropertiesSourceProvider();
  kvnDbFbxSceneWrapper::destroyFBXManager();
  kvnDbFbxSceneWrapper::rxUninit();
  kvnDbFbxSceneDescriptor::rxUninit();
}

void kvnDbFbxInitApp(kvnDbCoreModule&)
{
  kvnDbFbxInitApp();
}

void kvnDbFbxUninitApp(kvnDbCoreModule&)
{
  kvnDbFbxUninitApp();
}
