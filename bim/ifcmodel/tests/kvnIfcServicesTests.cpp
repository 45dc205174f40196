// The services manager starts the run times with the first manager and stops
// them with the last, whatever the order the managers go in; the two host
// services classes answer the host queries themselves.
#include "kvnIfcServices.h"

#include "OdGs.h"
#include "OdGsDevice.h"
#include "OdRxModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Stands in for the real run time and only logs what the manager asks of it, so a test can compare
// the exact sequence of starts and stops without touching the platform's global state.
class RecordingRunTime : public kvn::ifc::ServicesManager::RunTime
{
public:
  std::vector<std::string> calls;
  // Not owned, and kept after a stop: it points at the services of the last start, so compare it
  // only while that manager lives.
  OdRxSystemServices* services = nullptr;
  void initialize(OdRxSystemServices* s) override
  {
    services = s;
    calls.push_back("start");
  }
  void uninitialize() override { calls.push_back("stop"); }
};

// The run time is a static setting of the manager class, so each test installs its own recorder
// and takes it out again before the member is destroyed. Managers are locals of the test bodies
// and are gone by then.
class IfcServicesTest : public ::testing::Test
{
protected:
  void SetUp() override { kvn::ifc::ServicesManager::setRunTime(&m_runTime); }
  void TearDown() override { kvn::ifc::ServicesManager::setRunTime(nullptr); }
  RecordingRunTime m_runTime;
};
} // namespace

TEST_F(IfcServicesTest, TheFirstManagerStartsAndTheLastStops)
{
  using Manager = kvn::ifc::ServicesManager;
  struct Case
  {
    const char* name;
    // Steps: '+' makes a manager, a digit destroys the manager made at that place.
    const char* steps;
    // One entry per step, each the full log so far and not just what the step added. It is indexed
    // by step, so it must be as long as steps.
    std::vector<std::vector<std::string>> callsAfter;
  };
  const std::vector<Case> cases = {
    {"one", "+0", {{"start"}, {"start", "stop"}}},
    {"two, first goes first", "++01", {{"start"}, {"start"}, {"start"}, {"start", "stop"}}},
    {"two, second goes first", "++10", {{"start"}, {"start"}, {"start"}, {"start", "stop"}}},
    {"made and destroyed twice", "+0+2", {{"start"}, {"start", "stop"}, {"start", "stop", "start"},
                                          {"start", "stop", "start", "stop"}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_runTime.calls.clear();
    std::vector<std::unique_ptr<Manager>> managers;
    const std::string steps = c.steps;
    for (size_t i = 0; i < steps.size(); ++i)
    {
      if (steps[i] == '+')
        managers.emplace_back(new Manager);
      else
      {
        // A destroying step adds an empty entry too, which keeps places in the vector equal to
        // step numbers. In "+0+2" the second manager is made at step 2 and lands at place 2, so
        // the digit 2 finds it.
        managers.emplace_back();
        managers[size_t(steps[i] - '0')].reset();
      }
      EXPECT_EQ(m_runTime.calls, c.callsAfter[i]) << "after step " << i;
    }
    EXPECT_EQ(Manager::counter(), 0u);
  }
}

TEST_F(IfcServicesTest, TheManagerIsTheSystemServicesItStartsWithAndNamesTheProduct)
{
  kvn::ifc::ServicesManager manager;
  // The manager converts to both service interfaces, and the addresses of its base parts need not
  // be equal, so the cast picks the one to compare.
  EXPECT_EQ(m_runTime.services, static_cast<OdRxSystemServices*>(&manager));
  EXPECT_EQ(manager->product(), OdString(OD_T("KVN SDK")));
  EXPECT_EQ(manager->companyName(), OdString(OD_T("Brovane International")));
  // The host services make IFC files that know them.
  OdIfcFilePtr file = manager->createDatabase(OdIfcHostAppServices::kIfc4x3);
  ASSERT_FALSE(file.isNull());
  EXPECT_EQ(file->hostAppServices(), static_cast<OdIfcHostAppServices*>(&manager));
}

// Without the fixture the manager drives the real run time. In the first block the program has
// already started it, so the manager adds and removes only the IFC part. In the second nothing is
// running, so the manager starts the run time itself and stops it when it goes.
TEST(IfcServicesPlatform, AManagerInsideARunningRunTimeLeavesItRunning)
{
  OdStaticRxObject<ExSystemServices> system;
  odrxInitialize(&system);
  {
    kvn::ifc::ServicesManager manager;
    EXPECT_TRUE(odIfcIsInitialized());
  }
  EXPECT_TRUE(odrxIsInitialized()) << "the program's run time must survive the last manager";
  EXPECT_FALSE(odIfcIsInitialized());
  odrxUninitialize();
  {
    kvn::ifc::ServicesManager manager;
    EXPECT_TRUE(odrxIsInitialized());
  }
  EXPECT_FALSE(odrxIsInitialized());
}

// The two host services classes answer alike but for their names.
TEST(IfcHostServices, BothAnswerTheHostQueriesThemselvesAndDifferInTheirNames)
{
  OdStaticRxObject<kvnIfcServices> command;
  OdStaticRxObject<kvn::ifc::IfcServices> shared;
  struct Case
  {
    const char* name;
    OdIfcHostAppServices* services;
    const char* product;
    const char* company;
  };
  const Case cases[] = {{"kvnIfcServices", &command, "ODA IFC SDK", "Open Design Alliance"},
                        {"kvn::ifc::IfcServices", &shared, "KVN SDK", "Brovane International"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdIfcHostAppServices* s = c.services;
    EXPECT_EQ(s->product(), OdString(c.product));
    EXPECT_EQ(s->companyName(), OdString(c.company));
    EXPECT_TRUE(s->program().isEmpty());
    const OdString missing = OD_T("no/such/folder/garden.ifc");
    EXPECT_EQ(s->findFile(missing), missing) << "the name as given, never searched";
    EXPECT_EQ(s->findFile(OD_T("garden.ifc")), OdString(OD_T("garden.ifc")));
    EXPECT_TRUE(s->getFontMapFileName().isEmpty());
    EXPECT_TRUE(s->getAlternateFontName().isEmpty());
    OdString fileName = OD_T("kept");
    EXPECT_FALSE(s->ttfFileNameByDescriptor(OD_T("Arial"), fileName));
    EXPECT_EQ(fileName, OdString(OD_T("kept")));
    EXPECT_TRUE(s->getPreferableFont(OD_T("Arial"), 1).isEmpty());
    EXPECT_TRUE(s->getSubstituteFont(OD_T("Arial"), 1).isEmpty());
    // The one embedded meter, handed out every time; taking it back changes nothing.
    OdIfcProgressMeter* meter = s->newProgressMeter();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(s->newProgressMeter(), meter);
    s->releaseProgressMeter(meter);
    EXPECT_EQ(s->newProgressMeter(), meter);
    meter->start();
    meter->stop();
    // Reference counting does nothing: the object lives as long as its variable.
    for (int i = 0; i < 5; ++i)
      s->addRef();
    // Three more releases than additions: an object that counted its references would have been
    // destroyed by now.
    for (int i = 0; i < 8; ++i)
      s->release();
    EXPECT_EQ(s->product(), OdString(c.product));
    // The files it makes know it.
    OdIfcFilePtr file = s->createDatabase(OdIfcHostAppServices::kIfc4x3);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file->hostAppServices(), s);
  }
}

TEST(IfcHostServices, TheBitmapDeviceComesFromItsModuleAndIsNullWithoutIt)
{
  OdStaticRxObject<kvnIfcServices> services;
  EXPECT_TRUE(services.gsBitmapDevice().isNull()) << "no run time";
  // Whether a run time of its own gives a graphics device.
  auto gives = [&] {
    odrxInitialize(&services);
    OdRxObjectPtr device = services.gsBitmapDevice();
    const bool found = !device.isNull() && !OdGsDevice::cast(device).isNull();
    // The device has to go before the run time does, since it comes from a module loaded in that
    // run time.
    device.release();
    odrxUninitialize();
    return found;
  };
  // The order of the three stages matters, because a registration outlasts a run time: the name is
  // first freed, then taken by a plain module, and last by the bitmap module, which stays
  // registered after the test.
  odrxUnregisterBuiltInModule(OD_T("WinBitmap.txv"));
  EXPECT_FALSE(gives()) << "no module \"WinBitmap.txv\"";
  odrxRegisterBuiltInModule(OD_T("WinBitmap.txv"));
  EXPECT_FALSE(gives()) << "a module that is no graphics module";
  odgsRegisterBitmapModule();
  EXPECT_TRUE(gives());
}
