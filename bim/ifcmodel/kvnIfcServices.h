#ifndef KVN_IFC_SERVICES_H
#define KVN_IFC_SERVICES_H

// The run-time services of IFC work: the system and IFC host-application
// services in one object, and a manager that keeps the run time, the graphics
// system and the IFC run time started while at least one manager lives.
#include "OdIfcFile.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

namespace kvn
{
namespace ifc
{
class IfcServices : public ExSystemServices, public OdExIfcHostAppServices
{
public:
  const OdString product() override;
  const OdString companyName() override;
};

class ServicesManager : public OdStaticRxObject<IfcServices>
{
public:
  // The start and stop of the three run times; tests put a recorder in place.
  class RunTime
  {
  public:
    virtual ~RunTime() = default;
    virtual void initialize(OdRxSystemServices* services) = 0;
    virtual void uninitialize() = 0;
  };

  ServicesManager();
  ~ServicesManager() override;
  ServicesManager(const ServicesManager&) = delete;
  ServicesManager& operator=(const ServicesManager&) = delete;

  OdStaticRxObject<IfcServices>* operator->() { return this; }

  // The number of live managers.
  static unsigned int counter() { return s_counter; }
  // Null puts the platform's calls back; the run time is not owned.
  static void setRunTime(RunTime* runTime);

private:
  static unsigned int s_counter;
};
} // namespace ifc
} // namespace kvn

#endif
