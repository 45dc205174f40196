#ifndef OD_SHUTDOWN_PROBE_H
#define OD_SHUTDOWN_PROBE_H

// What the probe module registers, as the probe program reaches it by name.
#define OD_SHUTDOWN_PROBE_ENTITY OD_T("OdShutdownProbeEntity")
#define OD_SHUTDOWN_PROBE_PE OD_T("OdShutdownProbePE")
#define OD_SHUTDOWN_PROBE_SERVICE OD_T("OdShutdownProbeService")

#endif
