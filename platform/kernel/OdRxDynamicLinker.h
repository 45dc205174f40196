#ifndef OD_RX_DYNAMIC_LINKER_H
#define OD_RX_DYNAMIC_LINKER_H

// The dynamic linker: loads modules by name, keeps them, unloads them.
//
// Names may carry a folder and the suffix ".tx", ".dll" or ".drx"; a module is
// known by its base name ("kvnDbCore", "TD_Db"), so every spelling finds the
// same module and a module is loaded (and initialised) once.
//
// loadModule(name, silent):
//  1. a module already loaded (or being initialised) is returned as it is;
//  2. otherwise the system services' loadModule hook is asked (the program may
//     resolve names there); its default, like loadModuleDirect, loads:
//     a built-in module of that base name (odrxRegisterBuiltInModule), else
//     the file "<base>.tx" that the services' findModuleFile finds (by default
//     in the folder of a path given in the name, else in the module folders:
//     the program's folder, then the folders added with addModuleFolder).
//  A missing module gives null when silent, and OdError(eFileNotFound) naming
//  the module when not. A file that exists but cannot be loaded (not a
//  library, no entry points, another API version) raises OdError(eLoadFailed)
//  with the loader's text, silent or not. An error from initApp unloads the
//  module and reaches the caller. The module's initApp may load prerequisites.
//
// Locks: the linker holds one reference to every loaded module; each reference
// returned by loadModule/getModule is a further lock. A module is unloaded
// (uninitApp, deleteModuleObject, library closed) only when no lock but the
// linker's is left. odrxUninitialize unloads every module in reverse load order.
#include "OdArray.h"
#include "OdRxModule.h"

class OdRxDLinkerReactor : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxDLinkerReactor);

  virtual void rxAppWillBeLoaded(const OdString& /*moduleName*/) {}
  virtual void rxAppLoaded(OdRxModule* /*pModule*/) {}
  virtual void rxAppLoadAborted(const OdString& /*moduleName*/) {}
  virtual void rxAppWillBeUnloaded(OdRxModule* /*pModule*/) {}
  virtual void rxAppUnloaded(const OdString& /*moduleName*/) {}
};
typedef OdSmartPtr<OdRxDLinkerReactor> OdRxDLinkerReactorPtr;

class OdRxDynamicLinker : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxDynamicLinker);

  virtual void addReactor(OdRxDLinkerReactor* pReactor) = 0;
  virtual void removeReactor(OdRxDLinkerReactor* pReactor) = 0;

  // See above. The returned reference is a lock.
  virtual OdRxModulePtr loadModule(const OdString& moduleFileName, bool silent = true) = 0;
  // The platform's own load, without the system services' hook (what the
  // hook's default does).
  virtual OdRxModulePtr loadModuleDirect(const OdString& moduleFileName, bool silent = true) = 0;
  // Loads a module as an application: the linker keeps one more lock until
  // unloadApp, so unloadUnreferenced leaves it alone.
  virtual OdRxModulePtr loadApp(const OdString& appName, bool silent = true) = 0;
  // Unloads a module nobody else holds. False when it is not loaded or still
  // locked. An error from its uninitApp leaves it loaded and reaches the caller.
  virtual bool unloadModule(const OdString& moduleFileName) = 0;
  // Drops the application lock of loadApp, then unloads the module if nobody holds it.
  virtual bool unloadApp(const OdString& appName) = 0;
  // Unloads every module that nobody but the linker references (repeating
  // while unloads free further modules). True when something was unloaded.
  virtual bool unloadUnreferenced() = 0;

  // Look-up without loading; null when not loaded.
  virtual OdRxModulePtr getModule(const OdString& moduleFileName) const = 0;
  virtual bool isModuleLoaded(const OdString& moduleFileName) const = 0;
  // Loaded modules in load order (the order their initApp finished).
  virtual OdUInt32 numModules() const = 0;
  virtual OdRxModulePtr getModuleAt(OdUInt32 index) const = 0;

  // Extra folders searched for module files after the program's folder.
  // Adding a folder twice keeps one entry.
  virtual void addModuleFolder(const OdString& folder) = 0;
  virtual void removeModuleFolder(const OdString& folder) = 0;
  virtual OdStringArray moduleFolders() const = 0;
};

// The dynamic linker of the run time; null outside odrxInitialize/odrxUninitialize.
OdRxDynamicLinker* odrxDynamicLinker();

#endif
