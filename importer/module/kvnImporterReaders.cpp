/*
 * Holds one table of maker functions for the whole process, filled with the built-in readers on
 * first use. It is handed out by reference, so a maker replaced before the module's initApp is the
 * one initApp calls.
 */
#include "kvnImporterReaders.h"

#include "AssimpHelper.h"
#include "PtfImporter.h"
#include "revexImporter.h"
#include "QlnImporter.h"
#include "SkpImporter.h"

namespace
{
kvnImporterReaderMakers builtInReaders()
{
  kvnImporterReaderMakers makers;
  makers.legacy = [] { return new kvn::QlnImporter; };
  makers.assimp = [] { return static_cast<QObject*>(new AssimpHelper); };
  makers.skp = [] { return static_cast<QObject*>(new SkpImporter); };
  makers.ptf = [] { return static_cast<QObject*>(new kvn::PtfImporter); };
  makers.revit = [] { return static_cast<QObject*>(new kvn::revexImporter); };
  return makers;
}
} // namespace

kvnImporterReaderMakers& kvnImporterReaders()
{
  static kvnImporterReaderMakers s_makers = builtInReaders();
  return s_makers;
}
