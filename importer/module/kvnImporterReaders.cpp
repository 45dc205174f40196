#include "kvnImporterReaders.h"

#include "QlnImporter.h"

namespace
{
kvnImporterReaderMakers builtInReaders()
{
  kvnImporterReaderMakers makers;
  makers.legacy = [] { return new kvn::QlnImporter; };
  return makers;
}
} // namespace

kvnImporterReaderMakers& kvnImporterReaders()
{
  static kvnImporterReaderMakers s_makers = builtInReaders();
  return s_makers;
}
