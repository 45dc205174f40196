#ifndef OD_RX_MODULE_H
#define OD_RX_MODULE_H

// Module objects. A module file (an ELF shared object "<Name>.tx") exports
// odrxCreateModuleObject and odrxGetAPIVersion, usually through
// ODRX_DEFINE_DYNAMIC_MODULE(ModuleClass). Built-in modules of the platform are
// registered by name and created without a file.
#include "OdRxObject.h"

#include <atomic>

class OdRxModule : public OdRxObject
{
protected:
  OdRxModule();

public:
  ODRX_DECLARE_MEMBERS(OdRxModule);
  ~OdRxModule() override;

  // Virtual slots in the platform's order.
  // The module handle (the loader's handle of the library; null for built-in modules).
  virtual void* sysData() = 0;
  // Deletes the module object; the dynamic linker calls it after uninitApp.
  virtual void deleteModuleObject() = 0;
  // Registers the module's classes, services and commands; runs once per load.
  virtual void initApp() = 0;
  // Undoes initApp in reverse order.
  virtual void uninitApp() = 0;
  // The full path of the library file (the module name for built-in modules).
  virtual OdString moduleName() const = 0;
};
typedef OdSmartPtr<OdRxModule> OdRxModulePtr;

// A module that registers nothing (most built-in platform modules).
class OdRxEmptyModule : public OdRxModule
{
public:
  void initApp() override {}
  void uninitApp() override {}
};

// The API version every module reports through odrxGetAPIVersion; the dynamic
// linker refuses a module whose major or minor version differs.
#define ODRX_API_MAJOR_VERSION 24
#define ODRX_API_MINOR_VERSION 1
#define ODRX_API_MAJOR_BUILD_VERSION 0
#define ODRX_API_MINOR_BUILD_VERSION 0

// Entry points of a module file.
extern "C" {
typedef OdRxModule* (*OdRxCreateModuleObjectFn)(void*& hModule);
typedef int (*OdRxGetAPIVersionFn)(int& nMajorVersion, int& nMinorVersion, int& nMajorBuildVersion,
                                   int& nMinorBuildVersion);
}

// The full path of the library a loader handle belongs to (empty for a null or unknown handle).
OdString odrxModuleFilePath(void* hModule);

// The module wrapper for module files: adds the library handle and the lock
// count (initially 0; addRef and release change only the count, numRefs reads
// it; the object is deleted through deleteModuleObject, never by a release).
// ppInstance, when given, is the module's singleton slot, cleared on deletion.
template <class T>
class OdRxWin32Module : public T
{
public:
  explicit OdRxWin32Module(void* hModule = nullptr, OdRxModule** ppInstance = nullptr)
    : m_hModule(hModule), m_ppInstance(ppInstance), m_nLockCount(0)
  {
  }

  void addRef() override { ++m_nLockCount; }
  void release() override { --m_nLockCount; }
  long numRefs() const override { return m_nLockCount; }

  void* sysData() override { return m_hModule; }
  OdString moduleName() const override { return ::odrxModuleFilePath(m_hModule); }
  void deleteModuleObject() override
  {
    if (m_ppInstance && *m_ppInstance == static_cast<OdRxModule*>(this))
      *m_ppInstance = nullptr;
    delete this;
  }

private:
  void* m_hModule;
  OdRxModule** m_ppInstance;
  std::atomic<long> m_nLockCount;
};

// The same wrapper under its Linux name.
template <class T>
using OdRxUnixModule = OdRxWin32Module<T>;

// The wrapper for built-in modules and for module objects a program makes
// itself: a name instead of a library, and the same lock count.
template <class T>
class OdRxStaticModule : public T
{
public:
  explicit OdRxStaticModule(const OdString& moduleName) : m_name(moduleName), m_nLockCount(0) {}

  void addRef() override { ++m_nLockCount; }
  void release() override { --m_nLockCount; }
  long numRefs() const override { return m_nLockCount; }

  void* sysData() override { return nullptr; }
  OdString moduleName() const override { return m_name; }
  void deleteModuleObject() override { delete this; }

  static OdRxModule* createModule(const OdString& moduleName)
  {
    return new OdRxStaticModule<T>(moduleName);
  }

private:
  OdString m_name;
  std::atomic<long> m_nLockCount;
};

// Built-in modules: the dynamic linker consults this table (by base name,
// without folder or suffix) before it looks for a file. The creator gets the
// name the module was registered with; a null creator makes an empty module.
// The table lives for the whole process (odrxUninitialize keeps it).
typedef OdRxModule* (*OdRxModuleCreator)(const OdString& moduleName);
void odrxRegisterBuiltInModule(const OdString& moduleName, OdRxModuleCreator creator = nullptr);
void odrxUnregisterBuiltInModule(const OdString& moduleName);
bool odrxIsBuiltInModule(const OdString& moduleName);

// A module name as the linker keys it: without folder and without the suffix
// ".tx", ".dll" or ".drx" (any letter case); "a/b/TD_Db.dll" -> "TD_Db".
OdString odrxModuleBaseName(const OdString& moduleName);

#define ODRX_MODULE_EXPORT __attribute__((visibility("default")))

// In exactly one source file of a module library:
//   ODRX_DEFINE_DYNAMIC_MODULE(MyModule);
// odrxCreateModuleObject makes the one module object on its first call (taking
// the handle and clearing the caller's variable) and returns it on every later
// call; deleting the module clears the singleton, so a later load makes a new one.
#define ODRX_DEFINE_DYNAMIC_MODULE(ModuleClass)                                                     \
  static OdRxModule* g_odrxSingletonModule = nullptr;                                              \
  extern "C" ODRX_MODULE_EXPORT OdRxModule* odrxCreateModuleObject(void*& hModule)                 \
  {                                                                                                \
    if (!g_odrxSingletonModule)                                                                    \
    {                                                                                              \
      g_odrxSingletonModule = new OdRxWin32Module<ModuleClass>(hModule, &g_odrxSingletonModule);   \
      hModule = nullptr;                                                                           \
    }                                                                                              \
    return g_odrxSingletonModule;                                                                  \
  }                                                                                                \
  extern "C" ODRX_MODULE_EXPORT int odrxGetAPIVersion(int& nMajorVersion, int& nMinorVersion,      \
                                                      int& nMajorBuildVersion,                     \
                                                      int& nMinorBuildVersion)                     \
  {                                                                                                \
    nMajorVersion = ODRX_API_MAJOR_VERSION;                                                        \
    nMinorVersion = ODRX_API_MINOR_VERSION;                                                        \
    nMajorBuildVersion = ODRX_API_MAJOR_BUILD_VERSION;                                             \
    nMinorBuildVersion = ODRX_API_MINOR_BUILD_VERSION;                                             \
    return 0;                                                                                      \
  }                                                                                                \
  static_assert(true, "")

// The creator of a built-in module class: defines
// OdRxModule* odrxCreateModuleObject_<ModuleClass>(const OdString& moduleName).
#define ODRX_DEFINE_STATIC_MODULE(ModuleClass)                                                      \
  OdRxModule* odrxCreateModuleObject_##ModuleClass(const OdString& moduleName)                     \
  {                                                                                                \
    return OdRxStaticModule<ModuleClass>::createModule(moduleName);                                \
  }                                                                                                \
  static_assert(true, "")

// Defines the creator and enters it in the built-in table when the library loads:
//   ODRX_DEFINE_BUILTIN_MODULE(OD_T("TD_Db"), OdDbModule);
#define ODRX_DEFINE_BUILTIN_MODULE(szModuleName, ModuleClass)                                       \
  ODRX_DEFINE_STATIC_MODULE(ModuleClass);                                                          \
  static const bool g_odrxBuiltIn_##ModuleClass =                                                  \
    (::odrxRegisterBuiltInModule(szModuleName, &odrxCreateModuleObject_##ModuleClass), true)

#endif
