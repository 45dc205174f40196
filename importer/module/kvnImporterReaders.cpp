#include "kvnImporterReaders.h"

#include "AssimpHelper.h"

kvnImporterReaderMakers& kvnImporterReaders()
{
  static kvnImporterReaderMakers s_makers = [] {
    kvnImporterReaderMakers makers;
    makers.assimp = [] { return static_cast<QObject*>(new AssimpHelper); };
    return makers;
  }();
  return s_makers;
}
