#include "kvnImporterReaders.h"

kvnImporterReaderMakers& kvnImporterReaders()
{
  static kvnImporterReaderMakers s_makers;
  return s_makers;
}
