#ifndef KVN_TEST_CONTENT_LIBRARY_H
#define KVN_TEST_CONTENT_LIBRARY_H

// A content library of a test's own: a temporary folder that the physics
// materials module's stand-in names as the library, from install to remove.
#include "kvnFakeMaterialService.h"

#include <QTemporaryDir>

struct kvnTestContentLibrary
{
  void install()
  {
    service.library = folder.path();
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()),
                                                 &service);
  }
  void remove()
  {
    IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()),
                                                   &service);
  }

  QTemporaryDir folder;
  kvnFakeMaterialService service;
};

#endif
