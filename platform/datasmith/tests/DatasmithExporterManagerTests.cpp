// The exporter manager starts once per process and ends with Shutdown.
#include "DatasmithExporterManager.h"

#include <gtest/gtest.h>

TEST(DatasmithExporterManager, StartsOnceAndEndsWithShutdown)
{
  EXPECT_FALSE(FDatasmithExporterManager::IsInitialized());
  FDatasmithExporterManager::Shutdown();  // not started: nothing happens
  EXPECT_FALSE(FDatasmithExporterManager::IsInitialized());
  EXPECT_TRUE(FDatasmithExporterManager::Initialize());
  EXPECT_TRUE(FDatasmithExporterManager::Initialize(FDatasmithExporterManager::FInitOptions()));
  EXPECT_TRUE(FDatasmithExporterManager::IsInitialized());
  FDatasmithExporterManager::Shutdown();
  EXPECT_FALSE(FDatasmithExporterManager::IsInitialized());
}
