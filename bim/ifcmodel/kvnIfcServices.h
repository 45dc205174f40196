#ifndef KVN_IFC_SERVICES_H
#define KVN_IFC_SERVICES_H

// The run-time services of IFC work: the system and IFC host-application
// services in one object, and a manager that keeps the run time, the graphics
// system and the IFC run time started while at least one manager lives.
#include "OdIfcFile.h"
#include <QString>
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

namespace kvn
{
namespace ifc
{
// What every host services object of the module answers itself: files are
// taken by the name given, never searched; one embedded progress meter; no
// program name and no fonts; the bitmap device of "WinBitmap.txv", null on
// every failure. The classes below add their product and company names.
// Used through OdStaticRxObject only.
class IfcHostServices : public ExSystemServices, public OdExIfcHostAppServices
{
public:
  OdString findFile(const OdString& fileName) override { return fileName; }
  const OdString program() override { return OdString(); }
  OdString getFontMapFileName() const override { return OdString(); }
  OdString getAlternateFontName() const override { return OdString(); }
  bool ttfFileNameByDescriptor(const OdString&, OdString&) override { return false; }
  OdString getPreferableFont(const OdString&, int) override { return OdString(); }
  OdString getSubstituteFont(const OdString&, int) override { return OdString(); }
  OdRxObjectPtr gsBitmapDevice() override;
};

// The services of the IFC project instances and the merge command.
class IfcServices : public IfcHostServices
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
// Why composing the file's entities failed, for the user: composeEntities'
// result 55 (no product has a shape that can be built, with the first of the
// items left out) or 418 (no model); empty for any other result.
QString composeFailure(OdIfcFile* file, OdResult composed);

} // namespace ifc
} // namespace kvn

// The services a command builds on its stack for one run (the IFC export,
// the advanced import).
class kvnIfcServices : public kvn::ifc::IfcHostServices
{
public:
  const OdString product() override;
  const OdString companyName() override;
};

// The IFC run time for one run and, when asked, the graphics system before
// it; stopped in reverse order however the run ends. The graphics system is
// started and stopped only when it was not running (inside the program it
// is the program's).
class kvnIfcRunTime
{
public:
  explicit kvnIfcRunTime(bool graphics);
  ~kvnIfcRunTime();
  kvnIfcRunTime(const kvnIfcRunTime&) = delete;
  kvnIfcRunTime& operator=(const kvnIfcRunTime&) = delete;

private:
  bool m_startedGs = false;
};

#endif
