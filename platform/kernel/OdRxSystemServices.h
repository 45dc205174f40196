#ifndef OD_RX_SYSTEM_SERVICES_H
#define OD_RX_SYSTEM_SERVICES_H

// The services through which the run time reaches the operating system and
// the program: files, module loading and search, warnings, environment.
// The program derives its services from ExSystemServices and hands them to
// odrxInitialize.
#include "OdArray.h"
#include "OdCodePage.h"
#include "OdRxModule.h"

class OdStreamBuf;
typedef OdSmartPtr<OdStreamBuf> OdStreamBufPtr;

namespace Oda {
enum FileAccessMode { kFileRead = 0x80000000, kFileWrite = 0x40000000 };
enum FileShareMode {
  kShareDenyReadWrite = 0x10,
  kShareDenyWrite = 0x20,
  kShareDenyRead = 0x30,
  kShareDenyNo = 0x40
};
enum FileCreationDisposition {
  kCreateNew = 1,
  kCreateAlways = 2,
  kOpenExisting = 3,
  kOpenAlways = 4,
  kTruncateExisting = 5
};
}

class OdRxSystemServices : public OdRxObject
{
public:
  // The run time stops using services that are destroyed before it stops.
  ~OdRxSystemServices() override;

  // Opens or creates a file as a stream (see odrxCreateFileStream for the errors).
  virtual OdStreamBufPtr createFile(const OdString& fileName,
                                    Oda::FileAccessMode accessMode = Oda::kFileRead,
                                    Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                                    Oda::FileCreationDisposition creationDisposition = Oda::kOpenExisting) = 0;
  // Whether the file exists and allows the access (kFileRead and/or kFileWrite bits).
  virtual bool accessFile(const OdString& fileName, int accessMode = Oda::kFileRead) = 0;
  // Seconds since 1970; -1 when the file does not exist.
  virtual OdInt64 getFileCTime(const OdString& fileName) = 0;
  virtual OdInt64 getFileMTime(const OdString& fileName) = 0;
  virtual OdInt64 getFileSize(const OdString& fileName) = 0;

  virtual OdCodePageId systemCodePage() const = 0;
  virtual void setSystemCodePage(OdCodePageId codePage) = 0;

  // Every load that the dynamic linker makes comes through here. The default
  // is the platform's own load (odrxDynamicLinker()->loadModuleDirect).
  virtual OdRxModulePtr loadModule(const OdString& moduleFileName, bool silent = true);
  // The full path of the module file for a module name (with or without
  // folder and suffix), or empty when there is none. The default looks for
  // "<base>.tx": in the named folder when the name has one, else in moduleFolders().
  virtual OdString findModuleFile(const OdString& moduleFileName);
  // Folders searched for module files: the program's folder, then the
  // dynamic linker's added folders.
  virtual OdStringArray moduleFolders();

  // A warning of the run time; group may be null. The default writes it to the Qt log.
  virtual void warning(const char* warnVisGroup, const OdString& message);
  void warning(const OdString& message) { warning(nullptr, message); }
  // The value of an environment variable, empty when unset.
  virtual OdString getEnvVar(const OdString& varName);
};
typedef OdSmartPtr<OdRxSystemServices> OdRxSystemServicesPtr;

// Files through the operating system.
class RxSystemServicesImpl : public OdRxSystemServices
{
public:
  RxSystemServicesImpl();

  OdStreamBufPtr createFile(const OdString& fileName, Oda::FileAccessMode accessMode = Oda::kFileRead,
                            Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                            Oda::FileCreationDisposition creationDisposition = Oda::kOpenExisting) override;
  bool accessFile(const OdString& fileName, int accessMode = Oda::kFileRead) override;
  OdInt64 getFileCTime(const OdString& fileName) override;
  OdInt64 getFileMTime(const OdString& fileName) override;
  OdInt64 getFileSize(const OdString& fileName) override;
  OdCodePageId systemCodePage() const override;
  void setSystemCodePage(OdCodePageId codePage) override;

private:
  OdCodePageId m_codePage;
};

// The services base of programs (wrap it in OdStaticRxObject or OdRxObjectImpl).
class ExSystemServices : public RxSystemServicesImpl
{
public:
  ExSystemServices();
  ~ExSystemServices() override;
};

// Starts the run time: registers the base classes (OdRxObject, OdRxClass,
// OdRxDictionary, OdRxModule, ...), creates the system registry, the class and
// service dictionaries and the dynamic linker. The services must outlive
// odrxUninitialize. A second call while initialised throws eExtendedError.
void odrxInitialize(OdRxSystemServices* pSysSvcs);
// Stops the run time: unloads every module in reverse load order (errors are
// reported as warnings and the unload goes on), then drops the registry.
// Nothing happens when the run time is not initialised.
void odrxUninitialize();
bool odrxIsInitialized();
OdRxSystemServices* odrxSystemServices();
inline OdRxSystemServices* odSystemServices() { return odrxSystemServices(); }
// Releases static data kept between initialisations; safe to call at any time.
void odCleanUpStaticData();

#endif
