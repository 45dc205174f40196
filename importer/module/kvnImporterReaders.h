#ifndef KVN_IMPORTER_READERS_H
#define KVN_IMPORTER_READERS_H

// The makers of the five reader services, one per slot; an empty maker (a
// reader not built into this module) leaves its slot empty and registers
// nothing. Each reader's code sets its own maker in kvnImporterReaders.cpp;
// tests put fakes in their place before the module starts.
#include <QObject>

#include <functional>

struct kvnImporterReaderMakers
{
  using Maker = std::function<QObject*()>;
  Maker skp;     // "kvn.ISkpImporter"
  Maker legacy;  // "kvn.ZurUzezuved" and "kvn.QlnImporter"
  Maker assimp;  // "kvn.IAssimpImporter"
  Maker ptf;     // "kvn.IPtfImporter"
  Maker revit;   // "kvn.kvnIRevitImporter"
};

// The makers the module's initApp uses.
kvnImporterReaderMakers& kvnImporterReaders();

#endif
