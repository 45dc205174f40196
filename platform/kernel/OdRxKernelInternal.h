#ifndef OD_RX_KERNEL_INTERNAL_H
#define OD_RX_KERNEL_INTERNAL_H

// Run-time internals shared by the kernel's sources; not for other code.
#include "OdRxClass.h"
#include "OdRxModule.h"

#include <vector>

class OdRxDynamicLinker;
class OdRxUncountedMark;

namespace OdRxInternal {

// Class registration without the parent check (for OdRxObject itself).
OdRxClass* createClass(const OdString& className, OdRxClass* pParentClass,
                       OdPseudoConstructorType pseudoConstructor, int dwgVer, int maintVer,
                       int nProxyFlags, const OdString& dxfName, const OdString& appName,
                       AppNameChangeFuncPtr fNameChangeFunc, int nCustomFlags);
// The registered classes that a module registered.
std::vector<OdRxClass*> classesOfModule(const OdRxModule* pModule);
void clearClassModule(OdRxClass* pClass);
// Clears the g_pDesc of every registered class (the run time is stopping).
void clearClassDescSlots();

// The creator of a built-in module by base name, or null.
OdRxModuleCreator builtInModuleCreator(const OdString& baseName);

// The module whose initApp is running (innermost), or null.
OdRxModule* initialisingModule();

// Overrule lists.
void removeOverrulesOf(const OdRxClass* pClass);
void clearOverrules();

// Holds on objects without reference counting (OdStaticRxObject): noteHeld
// marks an object the run time keeps; the drop functions remove every hold
// on one that is going.
void noteHeld(OdRxObject* pObject);
// Whether an object held is the one that is going.
bool isHolding(const OdRxObject* pHeld, const OdRxUncountedMark* pGoing);
void dropExtensionsHolding(const OdRxUncountedMark* pObject);
void dropOverrule(const OdRxUncountedMark* pObject);
void dropFromRegistry(const OdRxUncountedMark* pObject);
void dropLinkerReactor(const OdRxUncountedMark* pObject);

// Shutdown: every class's extensions go (while all classes still exist),
// then the registry entries other than the class dictionary, then the classes.
void clearAllExtensions();
void releaseSysRegistry();

// The dynamic linker's life: made by odrxInitialize; unloadAll unloads every
// module in reverse load order and hands back the library handles to close
// once the registry is gone.
OdSmartPtr<OdRxDynamicLinker> createDynamicLinker();
void unloadAll(OdRxDynamicLinker* pLinker, std::vector<void*>& handlesToClose);
void dropReactorOf(OdRxDynamicLinker* pLinker, const OdRxUncountedMark* pObject);
void closeLibraries(const std::vector<void*>& handles);

// The registry of odrxInitialize (set and cleared by it).
void setSysRegistry(OdRxObject* pRegistry);

} // namespace OdRxInternal

#endif
