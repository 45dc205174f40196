#ifndef OD_RX_OBJECT_H
#define OD_RX_OBJECT_H

// The root of every run-time class: reference counting, run-time type
// information, protocol extensions, and the macros that give a class its
// class description.
#include "OdaCommon.h"
#include "OdError.h"
#include "OdString.h"

class OdRxClass;
class OdRxObject;
template <class T> class OdSmartPtr;
typedef OdSmartPtr<OdRxObject> OdRxObjectPtr;
typedef OdSmartPtr<OdRxClass> OdRxClassPtr;

namespace OdRx {
enum Ordering { kLessThan = -1, kEqual = 0, kGreaterThan = 1, kNotOrderable = 2 };
}

// Tag for smart-pointer constructors that take over a reference instead of adding one.
enum OdRxObjMod { kOdRxObjAttach };

typedef OdRxObjectPtr (*OdPseudoConstructorType)();
typedef void (*AppNameChangeFuncPtr)(const OdRxClass* pClass, OdString& newAppName, int saveVer);

class OdRxObject
{
protected:
  OdRxObject() {}
  // Copying copies no reference count: derived classes may copy their data.
  OdRxObject(const OdRxObject&) {}
  OdRxObject& operator=(const OdRxObject&) { return *this; }

public:
  // Virtual slots in the platform's order.
  virtual ~OdRxObject();
  // The object itself (when it is of pProtocolClass) or a protocol extension,
  // with a reference added; null when neither.
  virtual OdRxObject* queryX(const OdRxClass* pProtocolClass) const;
  // queryX that throws OdError_NotThatKindOfClass instead of answering null.
  virtual OdRxObjectPtr x(const OdRxClass* pProtocolClass) const;
  virtual OdRxClass* isA() const;
  virtual void addRef() = 0;
  virtual void release() = 0;
  virtual long numRefs() const;
  // A new object of the same class (through the class's constructor) with copyFrom(this).
  virtual OdRxObjectPtr clone() const;
  // Throws eNotApplicable unless a class supports copying.
  virtual void copyFrom(const OdRxObject* pSource);
  // kEqual for the same object, kNotOrderable otherwise, unless a class knows better.
  virtual OdRx::Ordering comparedTo(const OdRxObject* pOther) const;
  virtual bool isEqualTo(const OdRxObject* pOther) const;

  static OdRxObjectPtr cast(const OdRxObject* pObject);
  static OdRxClass* desc();
  bool isKindOf(const OdRxClass* pClass) const;

  static OdRxClass* g_pDesc;
};

// Thrown by casts that find an object of another class.
class OdError_NotThatKindOfClass : public OdError
{
public:
  OdError_NotThatKindOfClass(const OdRxClass* pObjectClass, const OdRxClass* pOfClass);
  const OdRxClass* objectClass() const { return m_pObjectClass; }
  const OdRxClass* ofClass() const { return m_pOfClass; }

private:
  const OdRxClass* m_pObjectClass;
  const OdRxClass* m_pOfClass;
};

// Helpers the run-time class macros expand to (defined in OdRxClass.cpp).
// Creates an object through the class; throws eNotInitializedYet for a null class.
OdRxObjectPtr odrxCreateObjectOfClass(const OdRxClass* pClass);
// The protocol extension of pProtocolClass attached to exactly pClass, with a
// reference added; null when none (or either class is null).
OdRxObject* odrxQueryClassX(const OdRxClass* pClass, const OdRxClass* pProtocolClass);
// A count that changes whenever an extension is attached to, replaced on or
// removed from any class, or a class is deleted: an answer of queryX for a
// class remembered with the count holds while the count is the same.
OdUInt64 odrxExtensionGeneration();
[[noreturn]] void odrxThrowError(OdResult res);
// Binds a class to the static pointer that holds it (a class's g_pDesc): when
// the class is deleted, or the run time stops with it still registered, the
// pointer is cleared, so the class reads as unregistered and can register again.
void odrxSetClassDescSlot(OdRxClass* pClass, OdRxClass** ppSlot);

// The queryX of a class declared with ODRX_DECLARE_MEMBERS: the object itself
// for its own class, then the extensions attached to that class, then the parent.
template <class TClass, class TParent>
OdRxObject* odQueryXImpl(const TClass* pThis, const OdRxClass* pProtocolClass)
{
  if (!pProtocolClass)
    return nullptr;
  if (pProtocolClass == TClass::desc())
  {
    const_cast<TClass*>(pThis)->addRef();
    return const_cast<OdRxObject*>(static_cast<const OdRxObject*>(pThis));
  }
  if (OdRxObject* pX = ::odrxQueryClassX(TClass::desc(), pProtocolClass))
    return pX;
  return pThis->TParent::queryX(pProtocolClass);
}

// ---------------------------------------------------------------------------
// Run-time class declaration, inside the class body:
//   class MyObject : public OdRxObject { public: ODRX_DECLARE_MEMBERS(MyObject); ... };
#define ODRX_DECLARE_MEMBERS(ClassName)                                                             \
public:                                                                                            \
  static OdSmartPtr<ClassName> cast(const OdRxObject* pObject)                                     \
  {                                                                                                \
    if (!pObject)                                                                                  \
      return OdSmartPtr<ClassName>();                                                              \
    return OdSmartPtr<ClassName>(static_cast<ClassName*>(pObject->queryX(ClassName::desc())),      \
                                 kOdRxObjAttach);                                                  \
  }                                                                                                \
  static OdRxClass* g_pDesc;                                                                       \
  static OdRxClass* desc();                                                                        \
  virtual OdRxClass* isA() const override;                                                         \
  virtual OdRxObject* queryX(const OdRxClass* pProtocolClass) const override;                      \
  static OdRxObjectPtr pseudoConstructor();                                                        \
  static OdSmartPtr<ClassName> createObject()                                                      \
  {                                                                                                \
    return OdSmartPtr<ClassName>(::odrxCreateObjectOfClass(ClassName::desc()));                    \
  }                                                                                                \
  static void rxInit();                                                                            \
  static void rxInit(AppNameChangeFuncPtr appNameChangeFunc);                                      \
  static void rxUninit()

// Constructor expressions for the pseudoConsFn argument of the definition macros.
#define RXIMPL_CONSTR(ClassName) OdRxObjectImpl<ClassName>::createObject()
#define EMPTY_CONSTR(ClassName) OdRxObjectPtr()

#define ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                                            \
  OdRxClass* ClassName::g_pDesc = nullptr;                                                         \
  OdRxClass* ClassName::desc() { return ClassName::g_pDesc; }                                      \
  OdRxClass* ClassName::isA() const { return ClassName::g_pDesc; }                                 \
  OdRxObject* ClassName::queryX(const OdRxClass* pProtocolClass) const                             \
  {                                                                                                \
    return ::odQueryXImpl<ClassName, ParentClass>(this, pProtocolClass);                           \
  }

// rxInit: 314 (eExtendedError) when registered already; rxUninit: 255
// (eNotInitializedYet) when not registered.
#define ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, szClassName, pCons, DwgVer, MaintVer,      \
                                 nProxyFlags, szDxfName, szAppName, fAppNameFunc, nCustomFlags)     \
  void ClassName::rxInit() { ClassName::rxInit(fAppNameFunc); }                                    \
  void ClassName::rxInit(AppNameChangeFuncPtr appNameChangeFunc)                                   \
  {                                                                                                \
    if (ClassName::g_pDesc)                                                                        \
      ::odrxThrowError(eExtendedError);                                                            \
    ClassName::g_pDesc = ::newOdRxClass(szClassName, ParentClass::desc(), pCons, DwgVer, MaintVer, \
                                        nProxyFlags, szDxfName, szAppName, appNameChangeFunc,      \
                                        nCustomFlags);                                             \
    ::odrxSetClassDescSlot(ClassName::g_pDesc, &ClassName::g_pDesc);                               \
  }                                                                                                \
  void ClassName::rxUninit()                                                                       \
  {                                                                                                \
    if (!ClassName::g_pDesc)                                                                       \
      ::odrxThrowError(eNotInitializedYet);                                                        \
    ::deleteOdRxClass(ClassName::g_pDesc);                                                         \
    ClassName::g_pDesc = nullptr;                                                                  \
  }

// pseudoConsFn is a macro applied to the class name (RXIMPL_CONSTR, EMPTY_CONSTR,
// or a layer's own, e.g. one that creates database objects).
#define ODRX_DEFINE_PSEUDOCONSTRUCTOR(ClassName, pseudoConsFn)                                      \
  OdRxObjectPtr ClassName::pseudoConstructor()                                                     \
  {                                                                                                \
    if (!ClassName::g_pDesc)                                                                       \
      ::odrxThrowError(eNotInitializedYet);                                                        \
    return OdRxObjectPtr(pseudoConsFn(ClassName));                                                 \
  }

// The full form. The optional tail is the default application-name callback
// and the custom flags: ODRX_DEFINE_MEMBERS_EX(..., szAppName [, fAppNameFunc [, nCustomFlags]]).
#define ODRX_DEFINE_MEMBERS_EX(ClassName, ParentClass, pseudoConsFn, DwgVer, MaintVer, nProxyFlags, \
                               szDxfName, szAppName, ...)                                          \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                                                 \
  ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, OD_T(#ClassName), &ClassName::pseudoConstructor, \
                           DwgVer, MaintVer, nProxyFlags, szDxfName, szAppName,                    \
                           (::OdRxClassExtras{__VA_ARGS__}.appNameFunc),                           \
                           (::OdRxClassExtras{__VA_ARGS__}.customFlags))                           \
  ODRX_DEFINE_PSEUDOCONSTRUCTOR(ClassName, pseudoConsFn)

// ODRX_DEFINE_MEMBERS_EX with the application-name callback and custom flags spelt out.
#define ODRX_DEFINE_MEMBERS2(ClassName, ParentClass, pseudoConsFn, DwgVer, MaintVer, nProxyFlags,   \
                             szDxfName, szAppName, fAppNameFunc, nCustomFlags)                     \
  ODRX_DEFINE_MEMBERS_EX(ClassName, ParentClass, pseudoConsFn, DwgVer, MaintVer, nProxyFlags,      \
                         szDxfName, szAppName, fAppNameFunc, nCustomFlags)

// Registered without constructor, versions 0, no proxy flags, no DXF or application name.
#define ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(ClassName, ParentClass, szClassName)                    \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                                                 \
  ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, szClassName, nullptr, 0, 0, 0, OdString(),      \
                           OdString(), nullptr, 0)                                                 \
  ODRX_DEFINE_PSEUDOCONSTRUCTOR(ClassName, EMPTY_CONSTR)

#define ODRX_NO_CONS_DEFINE_MEMBERS(ClassName, ParentClass)                                         \
  ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(ClassName, ParentClass, OD_T(#ClassName))

// Registered with the constructor pseudoConsFn(ClassName), versions 0, no names.
#define ODRX_CONS_DEFINE_MEMBERS_ALTNAME(ClassName, ParentClass, szClassName, pseudoConsFn)         \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                                                 \
  ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, szClassName, &ClassName::pseudoConstructor, 0,  \
                           0, 0, OdString(), OdString(), nullptr, 0)                               \
  ODRX_DEFINE_PSEUDOCONSTRUCTOR(ClassName, pseudoConsFn)

#define ODRX_CONS_DEFINE_MEMBERS(ClassName, ParentClass, pseudoConsFn)                              \
  ODRX_CONS_DEFINE_MEMBERS_ALTNAME(ClassName, ParentClass, OD_T(#ClassName), pseudoConsFn)

// Shorthand: constructor through OdRxObjectImpl.
#define ODRX_DEFINE_MEMBERS(ClassName, ParentClass)                                                 \
  ODRX_CONS_DEFINE_MEMBERS(ClassName, ParentClass, RXIMPL_CONSTR)

// The optional tail of ODRX_DEFINE_MEMBERS_EX.
struct OdRxClassExtras
{
  AppNameChangeFuncPtr appNameFunc = nullptr;
  int customFlags = 0;
};

#endif // OD_RX_OBJECT_H

// Outside the guard: whichever of the two headers comes first, OdRxObject is
// complete before the smart pointer template is defined.
#include "OdSmartPtr.h"
