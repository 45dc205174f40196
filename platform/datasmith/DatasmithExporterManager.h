#ifndef DATASMITH_EXPORTER_MANAGER_H
#define DATASMITH_EXPORTER_MANAGER_H

// The start and end of the scene exchange kit in a process. Initialize may be
// called again while initialised (it answers true and changes nothing);
// Shutdown ends it, and does nothing when it is not initialised.
class FDatasmithExporterManager
{
public:
  struct FInitOptions
  {
    bool bEnableMessaging = false;
    bool bSuppressLogs = true;
    bool bUseDatasmithExporterUI = false;
  };

  static bool Initialize();
  static bool Initialize(const FInitOptions& options);
  static void Shutdown();
  static bool IsInitialized();
};

#endif
