#ifndef KVN_EXPORTER_MODULE_H
#define KVN_EXPORTER_MODULE_H

// The module object of kvnExporter ("kvnExporter.tx"): it keeps the drawing
// library loaded, registers the export device's class, starts the scene
// exchange kit, adds the six commands of the group "Export" and publishes
// the exporter service "kvn.kvnIExporter" while it is initialised.
#include "kvnExporterCommands.h"

#include "OdEdCommandStack.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

#include <memory>

class kvnExportInterface;

class kvnExporter : public OdRxModule
{
public:
  kvnExporter();
  ~kvnExporter() override;
  void initApp() override;
  void uninitApp() override;

private:
  // Declared in the order the commands are added.
  OdStaticRxObject<kvnExportToDatasmithCommand> m_exportDatasmith;
  OdStaticRxObject<kvnExportIfcToPDF3D> m_exportIfcToPdf3d;
  OdStaticRxObject<kvnExportTestTable> m_exportTestTable;
  OdStaticRxObject<kvnExportLayoutsToPdf> m_exportLayoutsToPdf;
  OdStaticRxObject<kvnExportToPDF> m_exportPdf;
  OdStaticRxObject<kvnExportToPDF3D> m_exportPdf3d;
  std::unique_ptr<kvnExportInterface> m_service;
  OdRxModule* m_drawingLibrary = nullptr;
  OdRxModulePtr m_graphicsModule;  // loaded here when no one had
  OdEdCommandStackPtr m_commandStack;
};

#endif
