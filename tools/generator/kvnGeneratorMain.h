#ifndef KVN_GENERATOR_MAIN_H
#define KVN_GENERATOR_MAIN_H

// The frame of a build-time file generator, "<name> <output folder>": the
// usage check (exit code 2), the drawing services and the database module,
// and an engine error reported on stderr as exit code 1. The writer returns
// the exit code of its own checks.
//
//   int main(int argc, char** argv)
//   {
//     return kvnGeneratorMain(argc, argv, "kvnMyGenerator",
//                             [](OdDbHostAppServices* services, const QString& out) { ...; return 0; });
//   }
#include "OdDbHostAppServices.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <QString>

#include <cstdio>

template <class Writer>
int kvnGeneratorMain(int argc, char** argv, const char* name, Writer&& write)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: %s <output folder>\n", name);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  OdStaticRxObject<ExSystemServices> system;
  OdStaticRxObject<ExHostAppServices> services;
  odrxInitialize(&system);
  int rc = 0;
  try
  {
    OdRxModulePtr pDbModule = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
    rc = write(static_cast<OdDbHostAppServices*>(&services), out);
  }
  catch (const OdError& e)
  {
    std::fprintf(stderr, "%s: %s\n", name, e.description().toUtf8().c_str());
    rc = 1;
  }
  odrxUninitialize();
  return rc;
}

#endif
