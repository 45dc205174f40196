#ifndef KVN_IMPORTER_MODULE_H
#define KVN_IMPORTER_MODULE_H

// The module object of kvnImporter ("kvnImporter.tx"): it keeps the drawing
// library loaded, publishes the six importer services and adds the four
// commands of the group "xImport" while it is initialised.
#include "kvnImporterCommands.h"

#include "OdEdCommandStack.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

#include <QString>

class QObject;

class kvnImporter : public OdRxModule
{
public:
  void initApp() override;
  void uninitApp() override;

  // The service ids in the order initApp registers them.
  static const char* const* serviceIds();
  static constexpr int serviceCount = 6;

private:
  OdStaticRxObject<kvnMultiImportCommand> m_import;
  OdStaticRxObject<kvnMultiExportCommand> m_export;
  OdStaticRxObject<kvnMultiCheckUpdatedImportedFilesCommand> m_checkUpdated;
  OdStaticRxObject<kvnMultiReimportFileCommand> m_reimport;
  OdRxModule* m_drawingLibrary = nullptr;
  OdEdCommandStackPtr m_commandStack;
};

#endif
