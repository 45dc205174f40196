/*
 * Holds the kit's state in one process-wide atomic flag that threads may read and set without a
 * lock; Initialize never fails.
 */
#include "DatasmithExporterManager.h"

#include <atomic>

namespace {
std::atomic<bool> g_initialized{false};
}

bool FDatasmithExporterManager::Initialize() { return Initialize(FInitOptions()); }

bool FDatasmithExporterManager::Initialize(const FInitOptions&)
{
  g_initialized = true;
  return true;
}

void FDatasmithExporterManager::Shutdown() { g_initialized = false; }

bool FDatasmithExporterManager::IsInitialized() { return g_initialized; }
