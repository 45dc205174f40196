/*
 * Builds run-time class descriptions and attaches protocol extensions to them. Each description is
 * made in OdRxClassRegistry::create, which fills its Data and puts it in the class dictionary; the
 * dictionary's reference keeps it alive while the functions here hand out plain pointers. A query
 * looks for an extension on the class itself, then up the parent chain. Changes to an extension
 * list and the end of a description advance one shared counter, so that a remembered lookup can be
 * recognised as out of date. Removal cuts a description off from its static pointer, overrules,
 * extensions and module before it leaves the dictionary.
 */
#include "OdRxClass.h"

#include "OdRxDictionary.h"
#include "OdRxKernelInternal.h"
#include "OdRxModule.h"

#include <atomic>
#include <utility>
#include <vector>

namespace
{
// Starts at 1, so a reader that begins with 0 as its remembered number finds it out of date at
// once.
std::atomic<OdUInt64> g_extensionGeneration{1};

// Called after the list has changed, not before: with release here and acquire in
// odrxExtensionGeneration, a thread that reads the new number also sees the change that led to it.
void bumpExtensionGeneration() { g_extensionGeneration.fetch_add(1, std::memory_order_acq_rel); }
} // namespace

OdUInt64 odrxExtensionGeneration() { return g_extensionGeneration.load(std::memory_order_acquire); }

struct OdRxClass::Data
{
  OdString name;
  OdString dxfName;
  OdString appName;
  OdRxClassPtr pParent;  // keeps the parent alive while a child exists
  OdPseudoConstructorType pConstructor = nullptr;
  int dwgVer = 0;
  int maintVer = 0;
  OdUInt32 proxyFlags = 0;
  OdUInt32 customFlags = 0;
  AppNameChangeFuncPtr pAppNameFunc = nullptr;
  // Not owned. It is set from the module initialising at registration and has to be nulled through
  // setModule before that module goes away.
  OdRxModule* pModule = nullptr;
  OdRxClass** ppDescSlot = nullptr;  // the class's g_pDesc
  // Changed only on the thread that loads modules; read by every cast.
  std::vector<std::pair<OdRxClassPtr, OdRxObjectPtr>> extensions;
};

OdRxClass* OdRxClass::g_pDesc = nullptr;

OdRxClass::OdRxClass() : m_pData(new Data) {}

OdRxClass::~OdRxClass()
{
  // Releases the parent and the remaining extensions first. The counter moves afterwards because a
  // later description may get this same address, and a result remembered for the old one must not
  // be taken for it.
  delete m_pData;
  bumpExtensionGeneration();
}

OdRxClassPtr OdRxClass::cast(const OdRxObject* pObject)
{
  if (!pObject)
    return OdRxClassPtr();
  // queryX has already added a reference for the caller, so the smart pointer attaches to it;
  // adding another would leave the object with one too many.
  return OdRxClassPtr(static_cast<OdRxClass*>(pObject->queryX(OdRxClass::desc())), kOdRxObjAttach);
}

OdRxClass* OdRxClass::desc() { return g_pDesc; }

// A description is itself an object of OdRxClass, so this gives the description of OdRxClass, not
// the class being described.
OdRxClass* OdRxClass::isA() const { return g_pDesc; }

OdRxObject* OdRxClass::queryX(const OdRxClass* pProtocolClass) const
{
  // Has to come before the comparison below: OdRxClass::desc() is null until that class is
  // registered, and a null argument would then match it.
  if (!pProtocolClass)
    return nullptr;
  if (pProtocolClass == OdRxClass::desc() || pProtocolClass == OdRxObject::desc())
  {
    // The caller owns one reference on either way out: added here for the description itself, or
    // by odrxQueryClassX for an extension.
    const_cast<OdRxClass*>(this)->addRef();
    return const_cast<OdRxClass*>(this);
  }
  // The nearest class wins. With an extension on both a class and its parent, the class's own is
  // found first and the parent's is never reached.
  for (const OdRxClass* pClass = this; pClass; pClass = pClass->myParent())
  {
    if (OdRxObject* pX = ::odrxQueryClassX(pClass, pProtocolClass))
      return pX;
  }
  return nullptr;
}

OdRxObjectPtr OdRxClass::addX(const OdRxClass* pProtocolClass, OdRxObject* pProtocolObject)
{
  if (!pProtocolClass)
    throw OdError(eInvalidInput);
  if (!pProtocolObject)
    return delX(pProtocolClass);
  // A cast to the protocol class hands the extension out as that class. An
  // extension whose own class registers later (a module attaches it first) is
  // taken as it is.
  const OdRxClass* pOwnClass = pProtocolObject->isA();
  if (pOwnClass && !pOwnClass->isDerivedFrom(pProtocolClass))
    throw OdError_NotThatKindOfClass(pProtocolObject->isA(), pProtocolClass);
  // An entry for the same protocol class is replaced in place, which keeps the list at one
  // extension per protocol class; the lookups rely on this and stop at the first match.
  for (auto& entry : m_pData->extensions)
  {
    if (entry.first.get() == pProtocolClass)
    {
      // Holds the old extension across the assignment, so it is not destroyed while its entry is
      // being overwritten; the caller decides when it goes.
      OdRxObjectPtr pPrevious = entry.second;
      entry.second = pProtocolObject;
      // The list's own reference means nothing to an object without reference counting. The run
      // time is told that it is held, and dropExtensionsHolding later takes such entries out.
      OdRxInternal::noteHeld(pProtocolObject);
      bumpExtensionGeneration();
      return pPrevious;
    }
  }
  // The entry holds a reference to the protocol class too, so the address compared in lookups
  // cannot be reused by another class while the entry exists.
  m_pData->extensions.emplace_back(OdRxClassPtr(pProtocolClass), OdRxObjectPtr(pProtocolObject));
  OdRxInternal::noteHeld(pProtocolObject);
  bumpExtensionGeneration();
  return OdRxObjectPtr();
}

OdRxObjectPtr OdRxClass::getX(const OdRxClass* pProtocolClass)
{
  // Attaches to the reference that the query added, as cast does.
  return OdRxObjectPtr(::odrxQueryClassX(this, pProtocolClass), kOdRxObjAttach);
}

OdRxObjectPtr OdRxClass::delX(const OdRxClass* pProtocolClass)
{
  auto& extensions = m_pData->extensions;
  for (auto it = extensions.begin(); it != extensions.end(); ++it)
  {
    if (it->first.get() == pProtocolClass)
    {
      // Taken before the erase, which would otherwise drop what may be the last reference in the
      // middle of changing the list.
      OdRxObjectPtr pPrevious = it->second;
      extensions.erase(it);
      bumpExtensionGeneration();
      return pPrevious;
    }
  }
  return OdRxObjectPtr();
}

OdRxObjectPtr OdRxClass::create() const
{
  return m_pData->pConstructor ? m_pData->pConstructor() : OdRxObjectPtr();
}

const OdString OdRxClass::appName() const { return m_pData->appName; }

OdString OdRxClass::appName(int saveVer) const
{
  // The callback works on a copy, so an answer for one save version leaves the registered name as
  // it was for the next call.
  OdString name = m_pData->appName;
  if (m_pData->pAppNameFunc)
    m_pData->pAppNameFunc(this, name, saveVer);
  return name;
}

const OdString OdRxClass::dxfName() const { return m_pData->dxfName; }

const OdString OdRxClass::name() const { return m_pData->name; }

int OdRxClass::getClassVersion(int& maintVer) const
{
  maintVer = m_pData->maintVer;
  return m_pData->dwgVer;
}

int OdRxClass::dwgVersion() const { return m_pData->dwgVer; }

int OdRxClass::maintVersion() const { return m_pData->maintVer; }

OdUInt32 OdRxClass::proxyFlags() const { return m_pData->proxyFlags; }

OdUInt32 OdRxClass::customFlags() const { return m_pData->customFlags; }

bool OdRxClass::isDerivedFrom(const OdRxClass* pClass) const
{
  if (!pClass)
    return false;
  // Starts at this class, so a class counts as derived from itself. Descriptions are compared by
  // address, not by name.
  for (const OdRxClass* p = this; p; p = p->myParent())
  {
    if (p == pClass)
      return true;
  }
  return false;
}

OdRxClass* OdRxClass::myParent() const { return m_pData->pParent.get(); }

OdRxModule* OdRxClass::module() const { return m_pData->pModule; }

OdPseudoConstructorType OdRxClass::constructor() const { return m_pData->pConstructor; }

void OdRxClass::setConstructor(OdPseudoConstructorType pseudoConstructor)
{
  m_pData->pConstructor = pseudoConstructor;
}

AppNameChangeFuncPtr OdRxClass::appNameCallbackPtr() const { return m_pData->pAppNameFunc; }

void OdRxClass::setAppNameCallback(AppNameChangeFuncPtr callback) { m_pData->pAppNameFunc = callback; }

// Registration --------------------------------------------------------------

class OdRxClassRegistry
{
public:
  // All checks come before the description is made, so a refused registration leaves the
  // dictionary unchanged. A null parent is accepted here, since the root class has none;
  // newOdRxClass is where it is turned away.
  static OdRxClass* create(const OdString& className, OdRxClass* pParentClass,
                           OdPseudoConstructorType pseudoConstructor, int dwgVer, int maintVer,
                           int nProxyFlags, const OdString& dxfName, const OdString& appName,
                           AppNameChangeFuncPtr fNameChangeFunc, int nCustomFlags)
  {
    OdRxDictionaryPtr pDict = ::odrxClassDictionary();
    if (pDict.isNull())
      throw OdError(eNotInitializedYet);
    if (className.isEmpty())
      throw OdError(eInvalidInput);
    // Without this test putAt would quietly replace the registered description, while children and
    // static pointers still referred to the old one.
    if (pDict->has(className))
      throw OdError(eExtendedError);
    OdSmartPtr<OdRxClass> pClass = OdRxObjectImpl<OdRxClass>::createObject();
    OdRxClass::Data& d = *pClass->m_pData;
    d.name = className;
    d.pParent = pParentClass;
    d.pConstructor = pseudoConstructor;
    d.dwgVer = dwgVer;
    d.maintVer = maintVer;
    d.proxyFlags = static_cast<OdUInt32>(nProxyFlags);
    d.dxfName = dxfName;
    d.appName = appName;
    d.pAppNameFunc = fNameChangeFunc;
    d.customFlags = static_cast<OdUInt32>(nCustomFlags);
    // Null when no module is initialising; classesOfModule later finds a module's classes by this
    // value.
    d.pModule = OdRxInternal::initialisingModule();
    pDict->putAt(className, pClass);
    // The local smart pointer lets go on return, so the plain pointer is good only as long as the
    // dictionary, a child class or another holder keeps the description.
    return pClass.get();  // the dictionary holds it
  }

  static void setModule(OdRxClass* pClass, OdRxModule* pModule) { pClass->m_pData->pModule = pModule; }
  static void setDescSlot(OdRxClass* pClass, OdRxClass** ppSlot) { pClass->m_pData->ppDescSlot = ppSlot; }
  static void clearDescSlot(OdRxClass* pClass)
  {
    // A reference to the stored slot, so the last line forgets the slot itself as well as clearing
    // what it points to.
    OdRxClass**& ppSlot = pClass->m_pData->ppDescSlot;
    // The static pointer is cleared only if it still names this description; one that has since
    // been set to another class is left alone.
    if (ppSlot && *ppSlot == pClass)
      *ppSlot = nullptr;
    ppSlot = nullptr;
  }
  static void clearExtensions(OdRxClass* pClass)
  {
    // Released outside the class's list: a release may run arbitrary code.
    std::vector<std::pair<OdRxClassPtr, OdRxObjectPtr>> extensions;
    // After the swap the class's list is already empty, so code run by a release that queries this
    // class finds no half-destroyed entry. The releases happen when the local list goes at the end
    // of the function.
    extensions.swap(pClass->m_pData->extensions);
    bumpExtensionGeneration();
  }
  static void takeExtensions(OdRxClass* pClass, std::vector<std::pair<OdRxClassPtr, OdRxObjectPtr>>& into)
  {
    // Moves the entries to the caller's list without releasing them, so that the caller can choose
    // the order across several classes.
    auto& extensions = pClass->m_pData->extensions;
    for (auto& entry : extensions)
      into.push_back(std::move(entry));
    // Removes the emptied pairs that the moves left behind; queryX would otherwise meet entries
    // without an object.
    extensions.clear();
    bumpExtensionGeneration();
  }
  static void dropExtensionsHolding(OdRxClass* pClass, const OdRxUncountedMark* pObject,
                                    std::vector<std::pair<OdRxClassPtr, OdRxObjectPtr>>& into)
  {
    auto& extensions = pClass->m_pData->extensions;
    for (auto it = extensions.begin(); it != extensions.end();)
    {
      if (OdRxInternal::isHolding(it->second.get(), pObject))
      {
        into.push_back(std::move(*it));
        // erase returns the entry after the removed one, so the loop steps forward only when
        // nothing was erased.
        it = extensions.erase(it);
        bumpExtensionGeneration();
      }
      else
        ++it;
    }
  }
  static OdRxObject* queryX(const OdRxClass* pClass, const OdRxClass* pProtocolClass)
  {
    for (const auto& entry : pClass->m_pData->extensions)
    {
      if (entry.first.get() == pProtocolClass)
      {
        OdRxObject* pX = entry.second.get();
        // Called without a null test because addX stores no null object: it treats one as a
        // request to remove the entry.
        pX->addRef();
        return pX;
      }
    }
    return nullptr;
  }
};

OdRxObject* odrxQueryClassX(const OdRxClass* pClass, const OdRxClass* pProtocolClass)
{
  if (!pClass || !pProtocolClass)
    return nullptr;
  return OdRxClassRegistry::queryX(pClass, pProtocolClass);
}

OdRxObjectPtr odrxCreateObjectOfClass(const OdRxClass* pClass)
{
  if (!pClass)
    throw OdError(eNotInitializedYet);
  return pClass->create();
}

OdRxClass* newOdRxClass(const OdString& className, OdRxClass* pParentClass,
                        OdPseudoConstructorType pseudoConstructor, int dwgVer, int maintVer,
                        int nProxyFlags, const OdString& dxfName, const OdString& appName,
                        AppNameChangeFuncPtr fNameChangeFunc, int nCustomFlags)
{
  if (!pParentClass)
    throw OdError(eNotInitializedYet);
  return OdRxClassRegistry::create(className, pParentClass, pseudoConstructor, dwgVer, maintVer,
                                   nProxyFlags, dxfName, appName, fNameChangeFunc, nCustomFlags);
}

OdRxClass* newOdRxClass(const OdString& className, const OdString& parentClassName,
                        OdPseudoConstructorType pseudoConstructor, int dwgVer, int maintVer,
                        int nProxyFlags, const OdString& dxfName, const OdString& appName,
                        AppNameChangeFuncPtr fNameChangeFunc, int nCustomFlags)
{
  return newOdRxClass(className, odrxGetClass(parentClassName), pseudoConstructor, dwgVer,
                      maintVer, nProxyFlags, dxfName, appName, fNameChangeFunc, nCustomFlags);
}

void deleteOdRxClass(OdRxClass* pClass)
{
  OdRxDictionaryPtr pDict = ::odrxClassDictionary();
  if (!pClass || pDict.isNull())
    throw OdError(eNotInitializedYet);
  OdUInt32 id = pDict->idAt(pClass->name());
  // The name alone is not enough: another description may be registered under it, and that one
  // must not be removed in place of pClass.
  if (id == OdRxDictionary::kNoId || pDict->getAt(id).get() != pClass)
    throw OdError(eNotInitializedYet);
  // The dictionary may hold the last reference. This one keeps the description alive through the
  // steps below and past the removal.
  OdRxClassPtr pKeep(pClass);
  // First, so that desc() of the class gives null while the rest is taken apart.
  OdRxClassRegistry::clearDescSlot(pClass);
  OdRxInternal::removeOverrulesOf(pClass);
  OdRxClassRegistry::clearExtensions(pClass);
  OdRxClassRegistry::setModule(pClass, nullptr);
  // Child classes still hold their parent, so the description can outlive its removal; it then has
  // no extensions or module, and its name is free to be registered again.
  pDict->remove(id);
}

void odrxSetClassDescSlot(OdRxClass* pClass, OdRxClass** ppSlot)
{
  if (pClass)
    OdRxClassRegistry::setDescSlot(pClass, ppSlot);
}

OdRxClass* odrxGetClass(const OdString& className)
{
  OdRxDictionaryPtr pDict = ::odrxClassDictionary();
  if (pDict.isNull())
    return nullptr;
  // An unknown name gives a null object, which the cast passes on as null. The result carries no
  // reference of its own.
  return dynamic_cast<OdRxClass*>(pDict->getAt(className).get());
}

OdRxObjectPtr odrxCreateObject(const OdString& className)
{
  OdRxClass* pClass = odrxGetClass(className);
  return pClass ? pClass->create() : OdRxObjectPtr();
}

namespace OdRxInternal {

// The way in for a class without a parent, since it skips the parent check of newOdRxClass.
OdRxClass* createClass(const OdString& className, OdRxClass* pParentClass,
                       OdPseudoConstructorType pseudoConstructor, int dwgVer, int maintVer,
                       int nProxyFlags, const OdString& dxfName, const OdString& appName,
                       AppNameChangeFuncPtr fNameChangeFunc, int nCustomFlags)
{
  return OdRxClassRegistry::create(className, pParentClass, pseudoConstructor, dwgVer, maintVer,
                                   nProxyFlags, dxfName, appName, fNameChangeFunc, nCustomFlags);
}

std::vector<OdRxClass*> classesOfModule(const OdRxModule* pModule)
{
  std::vector<OdRxClass*> result;
  OdRxDictionaryPtr pDict = ::odrxClassDictionary();
  // Classes registered outside a module have a null module, so a null argument would collect all
  // of those if it were not stopped here.
  if (pDict.isNull() || !pModule)
    return result;
  for (OdRxDictionaryIteratorPtr it = pDict->newIterator(); !it->done(); it->next())
  {
    OdRxClass* pClass = dynamic_cast<OdRxClass*>(it->object().get());
    if (pClass && pClass->module() == pModule)
      result.push_back(pClass);
  }
  return result;
}

void clearClassModule(OdRxClass* pClass) { OdRxClassRegistry::setModule(pClass, nullptr); }

namespace {
template <class F>
void forEachClass(F f)
{
  OdRxDictionaryPtr pDict = ::odrxClassDictionary();
  if (pDict.isNull())
    return;
  // The iterator walks a copy of the entries, so f may change the dictionary or cause releases
  // without upsetting the walk.
  for (OdRxDictionaryIteratorPtr it = pDict->newIterator(); !it->done(); it->next())
  {
    if (OdRxClass* pClass = dynamic_cast<OdRxClass*>(it->object().get()))
      f(pClass);
  }
}
}

void dropExtensionsHolding(const OdRxUncountedMark* pObject)
{
  // Gathers the removed extensions from all classes and releases them on return, once no class's
  // list is being walked.
  std::vector<std::pair<OdRxClassPtr, OdRxObjectPtr>> dropped;
  forEachClass([&](OdRxClass* pClass) { OdRxClassRegistry::dropExtensionsHolding(pClass, pObject, dropped); });
}

void clearAllExtensions()
{
  // Emptied from the back by hand, since a vector's destructor promises no such order. If class A
  // gives x and y and then class B gives z, the list is x, y, z and the releases run z, y, x.
  std::vector<std::pair<OdRxClassPtr, OdRxObjectPtr>> released;
  forEachClass([&](OdRxClass* pClass) { OdRxClassRegistry::takeExtensions(pClass, released); });
  // Latest first, as modules added them.
  while (!released.empty())
    released.pop_back();
}

void clearClassDescSlots()
{
  // Reaches only classes whose slot was recorded through odrxSetClassDescSlot; their desc() gives
  // null afterwards and no longer points at a description about to go.
  forEachClass([](OdRxClass* pClass) { OdRxClassRegistry::clearDescSlot(pClass); });
}

} // namespace OdRxInternal
