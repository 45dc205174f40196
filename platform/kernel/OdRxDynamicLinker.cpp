/*
 * Loads, tracks and unloads modules for the run time. A load goes from loadModule through the
 * services' hook to loadModuleDirect, which takes a built-in creator or opens a library, and both
 * ways meet in initialise. There the entry waits in m_loading while initApp runs and moves to
 * m_modules once it succeeds. Unloading reverses this: uninitApp, takeEntry, then destroy.
 * Reactors and initApp may call back into the linker at these points, so entry pointers must be
 * looked up again after such calls.
 */
#include "OdRxDynamicLinker.h"
#include "OdRxInitAppUndo.h"

#include "OdRxKernelInternal.h"
#include "OdRxSystemServices.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxDLinkerReactor, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdRxDynamicLinker, OdRxObject)

namespace {

// Modules whose initApp is running, innermost last, each with the undoing
// of what it registered so far (odrxOnInitAppFailure), kept for the thread
// that runs the initApp only.
std::vector<OdRxModule*> g_initStack;
thread_local std::vector<std::vector<std::function<void()>>> g_initUndo;

// Brackets one initApp call, pushing a module and an empty undo list together and popping both on
// return or exception, so nested loads keep separate lists.
struct InitStackGuard
{
  explicit InitStackGuard(OdRxModule* pModule)
  {
    g_initStack.push_back(pModule);
    g_initUndo.emplace_back();
  }
  ~InitStackGuard()
  {
    g_initStack.pop_back();
    g_initUndo.pop_back();
  }
  // Runs the undoing, newest first; one that fails does not stop the others.
  static void undo()
  {
    // The list is swapped out first, so an undo step that registers another one does not change
    // the vector being walked. Steps registered as 1, 2, 3 run as 3, 2, 1.
    std::vector<std::function<void()>> undos;
    undos.swap(g_initUndo.back());
    for (auto it = undos.rbegin(); it != undos.rend(); ++it)
      try
      {
        (*it)();
      }
      catch (...)
      {
      }
  }
};

// Holds what the linker knows of one module. hLibrary stays null for a built-in module, and
// destroy then has no library to close. The unloading flag is set while uninitApp runs, which
// makes unloadModule and unloadUnreferenced pass over the module if they are called from there.
struct ModuleEntry
{
  OdString key;            // base name
  OdRxModulePtr pModule;   // the linker's own reference
  void* hLibrary = nullptr;
  OdRxModulePtr pAppLock;  // held for modules loaded with loadApp
  bool unloading = false;
};

OdError loadFailed(const OdString& detail)
{
  return OdError(eLoadFailed, OdString(odResultText(eLoadFailed)) + OD_T(": ") + detail);
}

class DynamicLinkerImpl : public OdRxDynamicLinker
{
public:
  void addReactor(OdRxDLinkerReactor* pReactor) override
  {
    if (pReactor && std::find(m_reactors.begin(), m_reactors.end(), pReactor) == m_reactors.end())
    {
      m_reactors.push_back(pReactor);
      OdRxInternal::noteHeld(pReactor);
    }
  }
  void dropReactor(const OdRxUncountedMark* pObject)
  {
    // The dropped references are kept here until the loop has ended, so a reactor whose last
    // reference this is gets destroyed after m_reactors is consistent again, not in the middle of
    // the walk.
    std::vector<OdRxDLinkerReactorPtr> released;
    for (auto it = m_reactors.begin(); it != m_reactors.end();)
    {
      if (OdRxInternal::isHolding(it->get(), pObject))
      {
        released.push_back(*it);
        it = m_reactors.erase(it);
      }
      else
        ++it;
    }
  }
  void removeReactor(OdRxDLinkerReactor* pReactor) override
  {
    auto it = std::find(m_reactors.begin(), m_reactors.end(), pReactor);
    if (it != m_reactors.end())
      m_reactors.erase(it);
  }

  OdRxModulePtr loadModule(const OdString& moduleFileName, bool silent) override
  {
    OdString key = odrxModuleBaseName(moduleFileName);
    if (OdRxModulePtr pFound = find(key))
      return pFound;
    OdRxSystemServices* pServices = ::odrxSystemServices();
    // A hook that comes back here for the same name gets the direct load.
    if (pServices && !key.isEmpty() && m_inHook.insert(key).second)
    {
      // Takes the key out again even when the hook throws; otherwise later loads of that name
      // would bypass the hook.
      struct HookGuard
      {
        std::set<OdString>& names;
        OdString key;
        ~HookGuard() { names.erase(key); }
      } guard{m_inHook, key};
      return pServices->loadModule(moduleFileName, silent);
    }
    return loadModuleDirect(moduleFileName, silent);
  }

  OdRxModulePtr loadModuleDirect(const OdString& moduleFileName, bool silent) override
  {
    OdString key = odrxModuleBaseName(moduleFileName);
    if (key.isEmpty())
    {
      if (silent)
        return OdRxModulePtr();
      throw OdError(eInvalidInput, OdString().format(OD_T("Invalid module name \"%ls\"."),
                                                     moduleFileName.c_str()));
    }
    if (OdRxModulePtr pFound = find(key))
      return pFound;

    // Built-in modules are tried before the file search, so a built-in creator wins over a file of
    // the same base name.
    if (OdRxModuleCreator creator = OdRxInternal::builtInModuleCreator(key))
    {
      notifyWillBeLoaded(key);
      OdRxModule* pModule = creator(key);
      if (!pModule)
      {
        notifyLoadAborted(key);
        throw loadFailed(OdString().format(OD_T("the built-in module \"%ls\" made no module object."),
                                           key.c_str()));
      }
      return initialise(key, pModule, nullptr);
    }

    OdRxSystemServices* pServices = ::odrxSystemServices();
    OdString path = pServices ? pServices->findModuleFile(moduleFileName) : OdString();
    if (path.isEmpty())
    {
      if (silent)
        return OdRxModulePtr();
      throw OdError(eFileNotFound, OdString().format(OD_T("Module \"%ls\" was not found."),
                                                     moduleFileName.c_str()));
    }
    // The services may map a name to another file name; the file decides.
    OdString fileKey = odrxModuleBaseName(path);
    // The entry is filed under the file's base name. If the services map "A" to "B.tx", the module
    // is kept as "B", and this second look-up finds it when it was loaded before.
    if (fileKey != key)
    {
      if (OdRxModulePtr pFound = find(fileKey))
        return pFound;
    }
    return loadLibrary(fileKey, path);
  }

  OdRxModulePtr loadApp(const OdString& appName, bool silent) override
  {
    OdRxModulePtr pModule = loadModule(appName, silent);
    // entryOf also searches m_loading, so a module whose initApp is still running can receive the
    // lock, which then moves along with its entry. Calling loadApp again adds no second lock,
    // hence one unloadApp undoes several calls.
    if (ModuleEntry* pEntry = entryOf(pModule.get()))
    {
      if (pEntry->pAppLock.isNull())
        pEntry->pAppLock = pModule;
    }
    return pModule;
  }

  bool unloadModule(const OdString& moduleFileName) override
  {
    ModuleEntry* pEntry = loadedEntry(odrxModuleBaseName(moduleFileName));
    // The application lock counts as a reference too, so a module loaded with loadApp has at least
    // 2 and is refused here until unloadApp drops the lock. A module still in initApp is not found
    // by loadedEntry and gives false as well.
    if (!pEntry || pEntry->unloading || pEntry->pModule->numRefs() > 1)
      return false;
    unload(pEntry->pModule.get());
    return true;
  }

  bool unloadApp(const OdString& appName) override
  {
    OdString key = odrxModuleBaseName(appName);
    ModuleEntry* pEntry = loadedEntry(key);
    if (!pEntry)
      return false;
    // The lock goes before the attempt and is not put back: when somebody else still holds the
    // module the result is false, yet it may now go with unloadUnreferenced.
    pEntry->pAppLock = nullptr;
    return unloadModule(key);
  }

  bool unloadUnreferenced() override
  {
    bool any = false;
    for (bool changed = true; changed;)
    {
      changed = false;
      // Latest first: a module goes before the prerequisites it may hold.
      for (size_t i = m_modules.size(); i-- > 0;)
      {
        const ModuleEntry& entry = m_modules[i];
        if (!entry.unloading && entry.pAppLock.isNull() && entry.pModule->numRefs() <= 1)
        {
          unload(entry.pModule.get());
          changed = any = true;
          // unload changes m_modules, which invalidates both the entry reference and the index, so
          // the search starts again from the end.
          break;
        }
      }
    }
    return any;
  }

  OdRxModulePtr getModule(const OdString& moduleFileName) const override
  {
    return find(odrxModuleBaseName(moduleFileName));
  }

  bool isModuleLoaded(const OdString& moduleFileName) const override
  {
    // True also while the module's initApp is running, since find covers m_loading; numModules and
    // getModuleAt do not count such a module yet.
    return !getModule(moduleFileName).isNull();
  }

  OdUInt32 numModules() const override { return static_cast<OdUInt32>(m_modules.size()); }

  OdRxModulePtr getModuleAt(OdUInt32 index) const override
  {
    if (index >= m_modules.size())
      throw OdError_InvalidIndex();
    return m_modules[index].pModule;
  }

  void addModuleFolder(const OdString& folder) override
  {
    OdString clean = cleanFolder(folder);
    if (!clean.isEmpty() && std::find(m_folders.begin(), m_folders.end(), clean) == m_folders.end())
      m_folders.push_back(clean);
  }

  void removeModuleFolder(const OdString& folder) override
  {
    OdString clean = cleanFolder(folder);
    m_folders.erase(std::remove(m_folders.begin(), m_folders.end(), clean), m_folders.end());
  }

  OdStringArray moduleFolders() const override
  {
    OdStringArray folders;
    for (const OdString& folder : m_folders)
      folders.append(folder);
    return folders;
  }

  // The module to unload next at shutdown: the last loaded that nobody but the
  // linker holds. A module that an earlier one loaded later and keeps (a
  // device module a view service holds) waits until its holder is gone; when
  // every module is held, the last one goes.
  size_t nextToUnload() const
  {
    for (size_t i = m_modules.size(); i-- > 0;)
    {
      const ModuleEntry& entry = m_modules[i];
      // The linker's own share is 1 reference, or 2 with an application lock. If A was loaded
      // before B and holds it, B has 2 references against a share of 1 and is passed over, A is
      // picked, and B follows in the next round.
      const long own = entry.pAppLock.isNull() ? 1 : 2;
      if (entry.pModule->numRefs() <= own)
        return i;
    }
    // Needs a non-empty m_modules, as size() - 1 would wrap around otherwise; unloadAll tests this
    // before each call.
    return m_modules.size() - 1;
  }

  // Reverse load order as nextToUnload picks it; errors become warnings and the unload goes on.
  void unloadAll(std::vector<void*>& handlesToClose)
  {
    // The bound ends the loop even if modules keep loading others from their uninitApp.
    for (size_t guard = 0; !m_modules.empty() && guard < 100000; ++guard)
    {
      ModuleEntry& last = m_modules[nextToUnload()];
      // The pointer and the key are copied because the reactors and uninitApp may change
      // m_modules, after which the reference to the entry can dangle.
      OdRxModule* pModule = last.pModule.get();
      OdString key = last.key;
      last.unloading = true;
      notifyWillBeUnloaded(pModule);
      try
      {
        pModule->uninitApp();
      }
      catch (const OdError& e)
      {
        warn(OdString().format(OD_T("Module \"%ls\" failed to uninitialise: %ls"), key.c_str(),
                               e.description().c_str()));
      }
      catch (...)
      {
        warn(OdString().format(OD_T("Module \"%ls\" failed to uninitialise."), key.c_str()));
      }
      // Reached after a failed uninitApp too: at shutdown the module goes regardless, whereas
      // unload keeps it. The library handle is only collected here, and closeLibraries closes it
      // later.
      ModuleEntry entry;
      if (takeEntry(pModule, entry))
        destroy(entry, &handlesToClose);
      notifyUnloaded(key);
    }
  }

private:
  OdRxModulePtr find(const OdString& key) const
  {
    // m_loading is included so that a module asked for again during its own initApp, for instance
    // by a prerequisite that needs it, is returned instead of being loaded twice.
    for (const auto* list : {&m_modules, &m_loading})
    {
      for (const ModuleEntry& entry : *list)
      {
        if (entry.key == key)
          return entry.pModule;
      }
    }
    return OdRxModulePtr();
  }

  // Searches the finished modules only. The pointer is valid until m_modules next changes.
  ModuleEntry* loadedEntry(const OdString& key)
  {
    for (ModuleEntry& entry : m_modules)
    {
      if (entry.key == key)
        return &entry;
    }
    return nullptr;
  }

  ModuleEntry* entryOf(const OdRxModule* pModule)
  {
    if (!pModule)
      return nullptr;
    for (auto* list : {&m_modules, &m_loading})
    {
      for (ModuleEntry& entry : *list)
      {
        if (entry.pModule.get() == pModule)
          return &entry;
      }
    }
    return nullptr;
  }

  // Moves the entry out of whichever list has it, together with its references. False means the
  // entry is already gone, and the caller must then not destroy the module again.
  bool takeEntry(const OdRxModule* pModule, ModuleEntry& entry)
  {
    for (auto* list : {&m_modules, &m_loading})
    {
      for (auto it = list->begin(); it != list->end(); ++it)
      {
        if (it->pModule.get() == pModule)
        {
          entry = std::move(*it);
          list->erase(it);
          return true;
        }
      }
    }
    return false;
  }

  OdRxModulePtr loadLibrary(const OdString& key, const OdString& path)
  {
    notifyWillBeLoaded(key);
    // Clears an older error text, so that the one read after a failed dlopen belongs to this call.
    dlerror();
    // Functions are bound when first called: binding every function of a
    // module and of the libraries it brings is most of the program's start.
    void* hLibrary = dlopen(path.toUtf8().c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!hLibrary)
    {
      const char* text = dlerror();
      notifyLoadAborted(key);
      throw loadFailed(text ? OdString(text) : path);
    }
    auto getVersion = reinterpret_cast<OdRxGetAPIVersionFn>(dlsym(hLibrary, "odrxGetAPIVersion"));
    auto createModule = reinterpret_cast<OdRxCreateModuleObjectFn>(dlsym(hLibrary, "odrxCreateModuleObject"));
    if (!getVersion || !createModule)
    {
      dlclose(hLibrary);
      notifyLoadAborted(key);
      throw loadFailed(path + OD_T(": not a module (odrxCreateModuleObject or odrxGetAPIVersion is missing)."));
    }
    int major = 0, minor = 0, majorBuild = 0, minorBuild = 0;
    getVersion(major, minor, majorBuild, minorBuild);
    // Compared before createModule runs, so a module of another API version never gets to create
    // its object. The build numbers are read but do not matter here.
    if (major != ODRX_API_MAJOR_VERSION || minor != ODRX_API_MINOR_VERSION)
    {
      dlclose(hLibrary);
      notifyLoadAborted(key);
      throw loadFailed(OdString().format(OD_T("%ls: the module was built for API version %d.%d, not %d.%d."),
                                         path.c_str(), major, minor, ODRX_API_MAJOR_VERSION,
                                         ODRX_API_MINOR_VERSION));
    }
    void* hArgument = hLibrary;
    OdRxModule* pModule = createModule(hArgument);
    if (!pModule)
    {
      dlclose(hLibrary);
      notifyLoadAborted(key);
      throw loadFailed(path + OD_T(": odrxCreateModuleObject made no module object."));
    }
    // The same library reached under another name is one module.
    if (ModuleEntry* pEntry = entryOf(pModule))
    {
      // dlopen counted the library once more; this dlclose gives that count back, while the handle
      // in the existing entry keeps the library open.
      OdRxModulePtr pExisting = pEntry->pModule;
      dlclose(hLibrary);
      return pExisting;
    }
    return initialise(key, pModule, hLibrary);
  }

  OdRxModulePtr initialise(const OdString& key, OdRxModule* pModule, void* hLibrary)
  {
    ModuleEntry entry;
    entry.key = key;
    entry.pModule = pModule;
    entry.hLibrary = hLibrary;
    OdRxModulePtr pResult = entry.pModule;
    // Listed before initApp so that nested loads can find it. It joins m_modules only afterwards:
    // if A loads B from its initApp, the order becomes B, A, and a walk from the end meets A
    // before the B it relies on.
    m_loading.push_back(std::move(entry));
    try
    {
      // Lives outside the inner try, because its destructor drops the undo list; undo() has to run
      // before the exception leaves this scope.
      InitStackGuard initStack(pModule);
      try
      {
        pModule->initApp();
      }
      catch (...)
      {
        // What the module registered elsewhere (commands, services) goes
        // while its code is still there.
        InitStackGuard::undo();
        throw;
      }
    }
    catch (...)
    {
      // Classes registered before the failure stay registered.
      ModuleEntry failed;
      if (takeEntry(pModule, failed))
      {
        // The local reference must go before destroy deletes the module object, or it would be
        // released later on a deleted object.
        pResult.release();
        destroy(failed, nullptr);
      }
      notifyLoadAborted(key);
      throw;
    }
    ModuleEntry loaded;
    takeEntry(pModule, loaded);
    m_modules.push_back(std::move(loaded));
    notifyLoaded(pModule);
    return pResult;
  }

  // uninitApp, then the module object and its library go.
  void unload(OdRxModule* pModule)
  {
    ModuleEntry* pEntry = entryOf(pModule);
    // Copied now, since the entry no longer exists when notifyUnloaded needs the name.
    OdString key = pEntry->key;
    pEntry->unloading = true;
    notifyWillBeUnloaded(pModule);
    try
    {
      pModule->uninitApp();
    }
    catch (...)
    {
      if (ModuleEntry* pStill = entryOf(pModule))
        pStill->unloading = false;
      throw;
    }
    // uninitApp may have loaded or unloaded others: find the entry again.
    ModuleEntry entry;
    if (takeEntry(pModule, entry))
      destroy(entry, nullptr);
    notifyUnloaded(key);
  }

  // Ends a module whose entry has left the lists. The smart pointers are detached because
  // deleteModuleObject, not a reference count, disposes of the object, and it runs before dlclose
  // since its code lies in the library. With pHandlesToClose the closing is left to the caller.
  void destroy(ModuleEntry& entry, std::vector<void*>* pHandlesToClose)
  {
    OdRxModule* pModule = entry.pModule.detach();
    entry.pAppLock.detach();
    // A class the module left registered still points into its code.
    std::vector<OdRxClass*> leftovers = OdRxInternal::classesOfModule(pModule);
    for (OdRxClass* pClass : leftovers)
      OdRxInternal::clearClassModule(pClass);
    try
    {
      pModule->deleteModuleObject();
    }
    catch (...)
    {
      warn(OdString().format(OD_T("Module \"%ls\" failed to delete its module object."), entry.key.c_str()));
    }
    if (!entry.hLibrary)
      return;
    if (!leftovers.empty())
    {
      qWarning("Module %s left %d class(es) registered; its library stays loaded.",
               entry.key.toUtf8().c_str(), int(leftovers.size()));
      return;
    }
    if (pHandlesToClose)
      pHandlesToClose->push_back(entry.hLibrary);
    else
      dlclose(entry.hLibrary);
  }

  static OdString cleanFolder(const OdString& folder)
  {
    QString path = folder.toQString();
    if (path.isEmpty())
      return OdString();
    // Gives equal text for different spellings, so duplicates and removals match: with "/app" as
    // current folder, "mods" and "./x/../mods" both become "/app/mods".
    return OdString::fromQString(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  }

  static void warn(const OdString& text)
  {
    if (OdRxSystemServices* pServices = ::odrxSystemServices())
      pServices->warning(nullptr, text);
    else
      qWarning("%s", text.toUtf8().c_str());
  }

  template <class F>
  void notify(F f)
  {
    // Works on a copy, so a reactor may add or remove reactors while being called, and each stays
    // alive through the round. One added meanwhile hears the next event first; one removed still
    // gets this one.
    const std::vector<OdRxDLinkerReactorPtr> reactors = m_reactors;
    for (const OdRxDLinkerReactorPtr& pReactor : reactors)
      f(pReactor.get());
  }
  void notifyWillBeLoaded(const OdString& key)
  {
    notify([&](OdRxDLinkerReactor* r) { r->rxAppWillBeLoaded(key); });
  }
  void notifyLoaded(OdRxModule* pModule)
  {
    notify([&](OdRxDLinkerReactor* r) { r->rxAppLoaded(pModule); });
  }
  void notifyLoadAborted(const OdString& key)
  {
    notify([&](OdRxDLinkerReactor* r) { r->rxAppLoadAborted(key); });
  }
  void notifyWillBeUnloaded(OdRxModule* pModule)
  {
    notify([&](OdRxDLinkerReactor* r) { r->rxAppWillBeUnloaded(pModule); });
  }
  void notifyUnloaded(const OdString& key)
  {
    notify([&](OdRxDLinkerReactor* r) { r->rxAppUnloaded(key); });
  }

  std::vector<ModuleEntry> m_modules;  // loaded, in the order initApp finished
  std::vector<ModuleEntry> m_loading;  // initApp running
  std::vector<OdRxDLinkerReactorPtr> m_reactors;
  std::vector<OdString> m_folders;
  std::set<OdString> m_inHook;
};

} // namespace

// Attaches the step to the innermost initApp running on the calling thread. Outside an initApp, or
// with an empty function, nothing happens; when initApp succeeds the steps are discarded without
// being run.
void odrxOnInitAppFailure(std::function<void()> undo)
{
  if (!g_initUndo.empty() && undo)
    g_initUndo.back().push_back(std::move(undo));
}

namespace OdRxInternal {

// With A's initApp loading B, this gives B while B initialises and A again afterwards.
OdRxModule* initialisingModule() { return g_initStack.empty() ? nullptr : g_initStack.back(); }

OdSmartPtr<OdRxDynamicLinker> createDynamicLinker()
{
  return OdSmartPtr<OdRxDynamicLinker>(OdRxObjectImpl<DynamicLinkerImpl>::createObject());
}

void unloadAll(OdRxDynamicLinker* pLinker, std::vector<void*>& handlesToClose)
{
  if (pLinker)
    static_cast<DynamicLinkerImpl*>(pLinker)->unloadAll(handlesToClose);
}

void dropReactorOf(OdRxDynamicLinker* pLinker, const OdRxUncountedMark* pObject)
{
  // The cast relies on pLinker coming from createDynamicLinker, and unlike unloadAll there is no
  // null test, so the caller must pass a linker.
  static_cast<DynamicLinkerImpl*>(pLinker)->dropReactor(pObject);
}

// Must come after the last use of code or data from these libraries, which is why unloadAll hands
// the handles out instead of closing them itself.
void closeLibraries(const std::vector<void*>& handles)
{
  for (void* h : handles)
    dlclose(h);
}

} // namespace OdRxInternal
