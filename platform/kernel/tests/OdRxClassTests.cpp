// Run-time classes: registration and its errors, casts, smart pointers,
// protocol extensions, dictionaries and the system registry, overrules.
#include "OdRxClass.h"
#include "kvnErrorCode.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"
#include "OdRxOverrule.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Test classes ---------------------------------------------------------------

class kvnTestBase : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(kvnTestBase);
  int value = 0;
  // clone() depends on this override. The cast accepts kvnTestBase and classes derived from it, so
  // kvnTestDerived inherits a working copy; a source of another class gives a null cast with no
  // value to read.
  void copyFrom(const OdRxObject* pSource) override
  {
    value = kvnTestBase::cast(pSource)->value;
  }
};
typedef OdSmartPtr<kvnTestBase> kvnTestBasePtr;

class kvnTestDerived : public kvnTestBase
{
public:
  ODRX_DECLARE_MEMBERS(kvnTestDerived);
};
typedef OdSmartPtr<kvnTestDerived> kvnTestDerivedPtr;

class kvnTestOther : public OdRxObject
{
public:
  // Leaves copyFrom alone, which makes it the class whose clone() is refused with eNotApplicable.
  // It also stands outside the kvnTestBase branch, so casts between the two must fail.
  ODRX_DECLARE_MEMBERS(kvnTestOther);
};
typedef OdSmartPtr<kvnTestOther> kvnTestOtherPtr;

// A protocol-extension interface and two implementations.
class kvnTestPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(kvnTestPE);
  // Pure virtual, so the class can't be instantiated. That is why it is defined with the macro
  // without a constructor, and why creating it by name or through its description answers null.
  virtual int answer() const = 0;
};
typedef OdSmartPtr<kvnTestPE> kvnTestPEPtr;

// Declares no run-time class of its own and goes by the one inherited from kvnTestPE, which is
// enough to be attached under that protocol. The number given to the constructor tells instances
// apart in the checks.
class kvnTestPEImpl : public kvnTestPE
{
public:
  explicit kvnTestPEImpl(int a = 0) : m_answer(a) {}
  int answer() const override { return m_answer; }
  int m_answer;
};

// An extension with a run-time class of its own, registered only after the
// extension was attached.
class kvnTestLatePE : public kvnTestPEImpl
{
public:
  // Until rxInit runs, isA() of an instance is null. The definition names kvnTestPE as the parent
  // rather than kvnTestPEImpl, because the latter has no description to derive from.
  ODRX_DECLARE_MEMBERS(kvnTestLatePE);
  kvnTestLatePE() : kvnTestPEImpl(9) {}
};

// appName arrives holding the registered name, and leaving it alone keeps that name. Version 27 is
// below 30 and gets the "|old" name; version 33 keeps "kvnTestDerived".
static void renameForOldVersions(const OdRxClass*, OdString& appName, int saveVer)
{
  if (saveVer < 30)
    appName = OD_T("kvnTestDerived|old");
}

// After the constructor argument come the drawing version, maintenance version, proxy flags, DXF
// name and application name, then optionally the name callback and the custom flags.
// RegistrationKeepsEveryParameter repeats these values in its table, so a change here needs the
// same change there.
ODRX_DEFINE_MEMBERS_EX(kvnTestBase, OdRxObject, RXIMPL_CONSTR, 33, 55, 0xBFF, OD_T("KVNTESTBASE"),
                       OD_T("kvnTestBase|Description : KVN Custom Object"))
ODRX_DEFINE_MEMBERS_EX(kvnTestDerived, kvnTestBase, RXIMPL_CONSTR, 23, 0, 3069, OD_T("KVNTESTDERIVED"),
                       OD_T("kvnTestDerived"), &renameForOldVersions, 7)
ODRX_DEFINE_MEMBERS(kvnTestOther, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(kvnTestPE, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(kvnTestLatePE, kvnTestPE)

namespace {

// rxUninit throws eNotInitializedYet for a class that isn't registered. Testing desc() first lets
// one TearDown serve tests that registered some of the classes, none, or removed them themselves.
template <class T>
void uninitIfRegistered()
{
  if (T::desc())
    T::rxUninit();
}

class RxClassTest : public ::testing::Test
{
protected:
  void SetUp() override { odrxInitialize(&m_services); }
  void TearDown() override
  {
    // Derived goes before its base, the reverse of registerAll. kvnTestLatePE is not in this list,
    // so a test that registers it has to unregister it too.
    uninitIfRegistered<kvnTestDerived>();
    uninitIfRegistered<kvnTestBase>();
    uninitIfRegistered<kvnTestOther>();
    uninitIfRegistered<kvnTestPE>();
    odrxUninitialize();
  }
  void registerAll()
  {
    // The base must come before kvnTestDerived, whose rxInit throws eNotInitializedYet while its
    // parent is unregistered.
    kvnTestBase::rxInit();
    kvnTestDerived::rxInit();
    kvnTestOther::rxInit();
    kvnTestPE::rxInit();
  }

  // A member of the fixture, so it outlives the odrxUninitialize in TearDown. Tests that stop and
  // restart the run time pass the same object again.
  OdStaticRxObject<ExSystemServices> m_services;
};

using kvn::testing::errorCodeOf;

} // namespace

// Registration ----------------------------------------------------------------

TEST_F(RxClassTest, RegistrationKeepsEveryParameter)
{
  registerAll();
  struct Row
  {
    OdRxClass* pClass;
    const OdChar* name;
    OdRxClass* pParent;
    int dwgVer, maintVer;
    OdUInt32 proxyFlags;
    const OdChar* dxfName;
    const OdChar* appName;
    OdUInt32 customFlags;
  };
  // The row of kvnTestOther shows what the short macro leaves behind: zero versions and flags, and
  // empty names.
  const Row rows[] = {
    {kvnTestBase::desc(), OD_T("kvnTestBase"), OdRxObject::desc(), 33, 55, 0xBFF, OD_T("KVNTESTBASE"),
     OD_T("kvnTestBase|Description : KVN Custom Object"), 0},
    {kvnTestDerived::desc(), OD_T("kvnTestDerived"), kvnTestBase::desc(), 23, 0, 3069,
     OD_T("KVNTESTDERIVED"), OD_T("kvnTestDerived"), 7},
    {kvnTestOther::desc(), OD_T("kvnTestOther"), OdRxObject::desc(), 0, 0, 0, OD_T(""), OD_T(""), 0},
  };
  for (const Row& r : rows)
  {
    SCOPED_TRACE(OdString(r.name).toUtf8());
    ASSERT_NE(r.pClass, nullptr);
    EXPECT_EQ(r.pClass->name(), r.name);
    EXPECT_EQ(r.pClass->myParent(), r.pParent);
    EXPECT_EQ(r.pClass->dwgVersion(), r.dwgVer);
    EXPECT_EQ(r.pClass->maintVersion(), r.maintVer);
    // Starts at -1, a value no row expects, so a getClassVersion that failed to write its argument
    // would be noticed even where the expected maintenance version is 0.
    int maint = -1;
    EXPECT_EQ(r.pClass->getClassVersion(maint), r.dwgVer);
    EXPECT_EQ(maint, r.maintVer);
    EXPECT_EQ(r.pClass->proxyFlags(), r.proxyFlags);
    EXPECT_EQ(r.pClass->dxfName(), r.dxfName);
    EXPECT_EQ(r.pClass->appName(), r.appName);
    EXPECT_EQ(r.pClass->customFlags(), r.customFlags);
    EXPECT_EQ(r.pClass->module(), nullptr);
    // Lookup by name and the class dictionary must lead to the very same description object, not
    // to an equal one.
    EXPECT_EQ(odrxGetClass(r.name), r.pClass);
    EXPECT_EQ(odrxClassDictionary()->getAt(r.name).get(), r.pClass);
  }
  // The application-name callback given to the macro is kept and used.
  EXPECT_EQ(kvnTestDerived::desc()->appNameCallbackPtr(), &renameForOldVersions);
  EXPECT_EQ(kvnTestDerived::desc()->appName(27), OD_T("kvnTestDerived|old"));
  EXPECT_EQ(kvnTestDerived::desc()->appName(33), OD_T("kvnTestDerived"));
  // The run time's own classes are there from odrxInitialize.
  for (const OdChar* name : {OD_T("OdRxObject"), OD_T("OdRxClass"), OD_T("OdRxDictionary"),
                             OD_T("OdRxModule"), OD_T("OdRxDynamicLinker"), OD_T("OdRxOverrule")})
    EXPECT_NE(odrxGetClass(name), nullptr) << OdString(name).toUtf8();
  EXPECT_TRUE(kvnTestDerived::desc()->isDerivedFrom(OdRxObject::desc()));
  EXPECT_FALSE(kvnTestBase::desc()->isDerivedFrom(kvnTestDerived::desc()));
  EXPECT_FALSE(kvnTestBase::desc()->isDerivedFrom(nullptr));
}

TEST_F(RxClassTest, RxInitWithCallbackOverridesTheDefault)
{
  kvnTestBase::rxInit();
  // An explicit null replaces the callback given in the macro. Version 27, which
  // renameForOldVersions would have renamed, therefore keeps the registered name.
  kvnTestDerived::rxInit(nullptr);
  EXPECT_EQ(kvnTestDerived::desc()->appNameCallbackPtr(), nullptr);
  EXPECT_EQ(kvnTestDerived::desc()->appName(27), OD_T("kvnTestDerived"));
}

TEST_F(RxClassTest, RegisteringTwiceThrowsExtendedErrorAndChangesNothing)
{
  kvnTestBase::rxInit();
  OdRxClass* pFirst = kvnTestBase::desc();
  // Written out instead of using errorCodeOf because the description text is checked as well as
  // the code. FAIL() leaves the test when nothing was thrown.
  try
  {
    kvnTestBase::rxInit();
    FAIL() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eExtendedError);
    EXPECT_EQ(e.description(), OD_T("Extended error"));
  }
  EXPECT_EQ(kvnTestBase::desc(), pFirst);
  EXPECT_EQ(odrxGetClass(OD_T("kvnTestBase")), pFirst);

  // Another description under a registered name is refused the same way.
  EXPECT_EQ(errorCodeOf([] { newOdRxClass(OD_T("kvnTestBase"), OdRxObject::desc()); }), eExtendedError);
  EXPECT_EQ(odrxGetClass(OD_T("kvnTestBase")), pFirst);
  // The refused call carried no versions. Still reading 33 shows that the first description wasn't
  // overwritten on the way to the error.
  EXPECT_EQ(pFirst->dwgVersion(), 33);
}

TEST_F(RxClassTest, UnregisteringAnUnregisteredClassThrowsNotInitializedYet)
{
  try
  {
    kvnTestBase::rxUninit();
    FAIL() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotInitializedYet);
    EXPECT_EQ(e.description(), OD_T("Not initialized yet"));
  }
  EXPECT_EQ(errorCodeOf([] { deleteOdRxClass(nullptr); }), eNotInitializedYet);

  // A description that was deleted already.
  OdRxClass* pClass = newOdRxClass(OD_T("kvnTestTemporary"), OD_T("OdRxObject"));
  // Holds a reference of its own, so that pClass still points to a live description after the
  // first deleteOdRxClass. Without it the second call would get a dangling pointer instead of a
  // deleted but readable description.
  OdRxClassPtr pKeep(pClass);
  deleteOdRxClass(pClass);
  EXPECT_EQ(odrxGetClass(OD_T("kvnTestTemporary")), nullptr);
  EXPECT_EQ(errorCodeOf([&] { deleteOdRxClass(pClass); }), eNotInitializedYet);

  // Deleting the description directly makes rxUninit report the class unregistered.
  kvnTestOther::rxInit();
  // Deleting through the description also has to clear what desc() answers. TearDown relies on
  // that null to skip the class.
  deleteOdRxClass(kvnTestOther::desc());
  EXPECT_EQ(kvnTestOther::desc(), nullptr);
  EXPECT_EQ(errorCodeOf([] { kvnTestOther::rxUninit(); }), eNotInitializedYet);
}

TEST_F(RxClassTest, CreationBeforeRegistrationThrowsNotInitializedYet)
{
  EXPECT_EQ(errorCodeOf([] { kvnTestBase::createObject(); }), eNotInitializedYet);
  EXPECT_EQ(errorCodeOf([] { kvnTestBase::pseudoConstructor(); }), eNotInitializedYet);
  // The parent must be registered first.
  EXPECT_EQ(errorCodeOf([] { kvnTestDerived::rxInit(); }), eNotInitializedYet);
  // A failed rxInit must leave no half-registered class behind: desc() stays null, so a later
  // attempt can start afresh once the parent is there.
  EXPECT_EQ(kvnTestDerived::desc(), nullptr);
  EXPECT_EQ(errorCodeOf([] { newOdRxClass(OD_T("kvnTestOrphan"), OD_T("kvnTestNoSuchParent")); }),
            eNotInitializedYet);

  kvnTestBase::rxInit();
  kvnTestBasePtr pObject = kvnTestBase::createObject();
  ASSERT_FALSE(pObject.isNull());
  EXPECT_EQ(pObject->isA(), kvnTestBase::desc());
  // The returned smart pointer owns the one reference; a count of 2 here would mean that creation
  // leaked one.
  EXPECT_EQ(pObject->numRefs(), 1);
  EXPECT_EQ(kvnTestBase::desc()->create()->isA(), kvnTestBase::desc());

  kvnTestBase::rxUninit();
  EXPECT_EQ(kvnTestBase::desc(), nullptr);
  EXPECT_EQ(errorCodeOf([] { kvnTestBase::createObject(); }), eNotInitializedYet);
}

TEST_F(RxClassTest, JointRegistrationKeepsTheClassesBeforeTheFailingOne)
{
  // The third call throws, which ends the lambda before the last one. Nothing is rolled back: the
  // two classes registered earlier stay usable, and TearDown removes them.
  auto registerJointly = [] {
    kvnTestBase::rxInit();
    kvnTestOther::rxInit();
    kvnTestBase::rxInit();  // fails
    kvnTestPE::rxInit();    // not reached
  };
  EXPECT_EQ(errorCodeOf(registerJointly), eExtendedError);
  EXPECT_NE(kvnTestBase::desc(), nullptr);
  EXPECT_NE(kvnTestOther::desc(), nullptr);
  EXPECT_EQ(kvnTestPE::desc(), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnTestOther")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnTestPE")), nullptr);
}

TEST_F(RxClassTest, CreatesObjectsByClassName)
{
  registerAll();
  OdRxObjectPtr pObject = odrxCreateObject(OD_T("kvnTestDerived"));
  ASSERT_FALSE(pObject.isNull());
  EXPECT_EQ(pObject->isA(), kvnTestDerived::desc());
  // An unknown name is answered with a null pointer, unlike createObject() of an unregistered
  // class, which throws. Callers of odrxCreateObject have to test the result.
  EXPECT_TRUE(odrxCreateObject(OD_T("kvnTestNoSuchClass")).isNull());
  EXPECT_TRUE(odrxCreateObject(OD_T("kvnTestPE")).isNull());  // no constructor
  EXPECT_TRUE(kvnTestPE::desc()->create().isNull());
  // Names compare with case.
  EXPECT_TRUE(odrxCreateObject(OD_T("kvntestderived")).isNull());
}

// Casts and smart pointers -------------------------------------------------------

TEST_F(RxClassTest, CastsAnswerNullButTypedAssignmentThrows)
{
  registerAll();
  kvnTestDerivedPtr pDerived = kvnTestDerived::createObject();
  const OdRxObject* pAsObject = pDerived.get();

  EXPECT_TRUE(pDerived->isKindOf(kvnTestDerived::desc()));
  EXPECT_TRUE(pDerived->isKindOf(kvnTestBase::desc()));
  EXPECT_TRUE(pDerived->isKindOf(OdRxObject::desc()));
  EXPECT_FALSE(pDerived->isKindOf(kvnTestOther::desc()));
  EXPECT_FALSE(pDerived->isKindOf(nullptr));

  EXPECT_EQ(kvnTestBase::cast(pAsObject).get(), pDerived.get());
  EXPECT_EQ(OdRxObject::cast(pAsObject).get(), pAsObject);
  EXPECT_TRUE(kvnTestOther::cast(pAsObject).isNull());
  EXPECT_TRUE(kvnTestOther::cast(nullptr).isNull());
  // Each cast above returned a temporary pointer that gave its reference back at the end of its
  // statement, so the count is again that of pDerived alone.
  EXPECT_EQ(pDerived->numRefs(), 1);  // no reference left behind by casts

  OdRxObjectPtr pObject = pDerived;
  kvnTestBasePtr pBase = pObject;  // checked down-cast
  EXPECT_EQ(pBase.get(), pDerived.get());
  try
  {
    // Initialising a typed pointer from one of another type checks the class at run time. The
    // error names the object's real class, kvnTestDerived, although pObject is only an
    // OdRxObjectPtr.
    kvnTestOtherPtr pOther = pObject;
    FAIL() << "no error";
  }
  catch (const OdError_NotThatKindOfClass& e)
  {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
    EXPECT_EQ(e.objectClass(), kvnTestDerived::desc());
    EXPECT_EQ(e.ofClass(), kvnTestOther::desc());
    EXPECT_EQ(e.description(), OD_T("Object of class kvnTestDerived can't be cast to kvnTestOther."));
  }
  kvnTestOtherPtr pOther;
  EXPECT_THROW(pOther = pAsObject, OdError_NotThatKindOfClass);
  // With kOdRxObjAttach the pointer takes over a reference instead of adding one, and the failing
  // constructor releases it. The count drops from 3 to 2 here, and the addRef that follows
  // restores it; without that, pDerived, pObject and pBase would release more references than the
  // object has.
  EXPECT_THROW(pOther = kvnTestOtherPtr(pObject.get(), kOdRxObjAttach), OdError_NotThatKindOfClass);
  pObject->addRef();  // the attached reference that the failed cast gave back
  // x() is the throwing counterpart of cast(): a class that the object doesn't support is an error
  // here, not a null result.
  EXPECT_THROW(pDerived->x(kvnTestOther::desc()), OdError_NotThatKindOfClass);
  EXPECT_EQ(pDerived->x(kvnTestBase::desc()).get(), pAsObject);
  EXPECT_EQ(pDerived->numRefs(), 3);  // pDerived, pObject, pBase

  // A null source is a null pointer, not an error.
  OdRxObjectPtr pNull;
  kvnTestOtherPtr pFromNull = pNull;
  EXPECT_TRUE(pFromNull.isNull());
}

TEST_F(RxClassTest, SmartPointerCountsReferences)
{
  registerAll();
  // A raw pointer reads the count without changing it. It is valid only while one of the smart
  // pointers in the block below owns the object.
  kvnTestBase* pRaw = nullptr;
  {
    kvnTestBasePtr p1 = kvnTestBase::createObject();
    pRaw = p1.get();
    kvnTestBasePtr p2 = p1;
    EXPECT_EQ(pRaw->numRefs(), 2);
    // Moving hands the reference over: p2 becomes null and the count stays at 2, held by p1 and
    // p3.
    kvnTestBasePtr p3 = std::move(p2);
    EXPECT_TRUE(p2.isNull());
    EXPECT_EQ(pRaw->numRefs(), 2);
    EXPECT_TRUE(p1 == p3);
    EXPECT_TRUE(p1 == pRaw);
    EXPECT_FALSE(p1 != p3);
    p3.release();
    EXPECT_TRUE(p3.isNull());
    EXPECT_EQ(pRaw->numRefs(), 1);

    // detach() gives up the pointer without lowering the count, so for a moment the one reference
    // has no owner. It has to be attached again, or the object would leak.
    kvnTestBase* pDetached = p1.detach();
    EXPECT_TRUE(p1.isNull());
    EXPECT_EQ(pDetached->numRefs(), 1);
    // A plain constructor would add a reference and raise the count to 2, and the detached one
    // would never be released. Attaching takes over the existing one.
    kvnTestBasePtr p4(pDetached, kOdRxObjAttach);
    EXPECT_EQ(pDetached->numRefs(), 1);
    kvnTestBasePtr p5;
    p5.attach(p4.detach());
    EXPECT_EQ(pDetached->numRefs(), 1);
    // The count is 1 here, so an assignment that released the old object before adding a reference
    // to the new one would destroy it halfway.
    p5 = p5;  // self-assignment keeps the object
    EXPECT_EQ(pDetached->numRefs(), 1);
    p5->value = 7;
    EXPECT_EQ((*p5).value, 7);
    // Drops the last reference and with it the object. pRaw and pDetached are dangling from here
    // on.
    p5 = nullptr;
    EXPECT_FALSE(p5);
  }
  kvnTestBasePtr pNull;
  // Going through a null smart pointer raises a catchable OdError instead of writing through
  // address zero.
  EXPECT_THROW(pNull->value = 1, OdError);

  // Stack objects: reference counting does nothing.
  OdStaticRxObject<kvnTestOther> onStack;
  {
    // Neither taking nor dropping this pointer moves the count from 1, so the end of the block
    // must not delete an object that lives on the stack.
    kvnTestOtherPtr p(&onStack);
    EXPECT_EQ(onStack.numRefs(), 1);
  }
  EXPECT_EQ(onStack.isA(), kvnTestOther::desc());
}

TEST_F(RxClassTest, CloneCopiesThroughTheClass)
{
  registerAll();
  kvnTestDerivedPtr pSource = kvnTestDerived::createObject();
  pSource->value = 42;
  // The copy has the class of the source, and the copyFrom inherited from kvnTestBase carries the
  // 42 across.
  OdRxObjectPtr pCopy = pSource->clone();
  ASSERT_FALSE(pCopy.isNull());
  EXPECT_NE(pCopy.get(), pSource.get());
  EXPECT_EQ(pCopy->isA(), kvnTestDerived::desc());
  EXPECT_EQ(kvnTestDerived::cast(pCopy)->value, 42);
  // A class that does not copy refuses.
  kvnTestOtherPtr pOther = kvnTestOther::createObject();
  EXPECT_EQ(errorCodeOf([&] { pOther->clone(); }), eNotApplicable);
  EXPECT_TRUE(pOther->isEqualTo(pOther));
  EXPECT_EQ(pOther->comparedTo(pSource), OdRx::kNotOrderable);
}

// Protocol extensions --------------------------------------------------------------

TEST_F(RxClassTest, ProtocolExtensionsReturnThePreviousAndWalkUpTheHierarchy)
{
  registerAll();
  // The answers 1, 2 and 3 tell which extension was found. These are stack objects, so each must
  // be off its class before the test returns.
  OdStaticRxObject<kvnTestPEImpl> first(1), second(2), forDerived(3);

  // addX answers the extension that was there before: null for the first, then &first when &second
  // takes its place. A class holds one extension per protocol.
  EXPECT_TRUE(kvnTestBase::desc()->addX(kvnTestPE::desc(), &first).isNull());
  OdRxObjectPtr pPrevious = kvnTestBase::desc()->addX(kvnTestPE::desc(), &second);
  EXPECT_EQ(pPrevious.get(), static_cast<OdRxObject*>(&first));

  kvnTestDerivedPtr pDerived = kvnTestDerived::createObject();
  // queryX of an object and of a class find the parent's extension; getX is exact.
  kvnTestPEPtr pPE = kvnTestPE::cast(pDerived);
  ASSERT_FALSE(pPE.isNull());
  EXPECT_EQ(pPE->answer(), 2);
  EXPECT_EQ(kvnTestPEPtr(pDerived->x(kvnTestPE::desc()))->answer(), 2);
  // getX looks at the class itself and finds nothing on kvnTestDerived, while queryX goes on to
  // the parent and finds the one attached to kvnTestBase.
  EXPECT_TRUE(kvnTestDerived::desc()->getX(kvnTestPE::desc()).isNull());
  EXPECT_EQ(kvnTestBase::desc()->getX(kvnTestPE::desc()).get(), static_cast<OdRxObject*>(&second));
  // queryX hands its result over as a raw pointer with a reference that belongs to the caller,
  // hence the attaching constructor.
  OdRxObjectPtr pFromClass(kvnTestDerived::desc()->queryX(kvnTestPE::desc()), kOdRxObjAttach);
  EXPECT_EQ(pFromClass.get(), static_cast<OdRxObject*>(&second));
  // An object of another class has none.
  EXPECT_TRUE(kvnTestPE::cast(kvnTestOther::createObject()).isNull());
  // A class object still casts to its own class.
  EXPECT_EQ(OdRxClass::cast(kvnTestBase::desc()).get(), kvnTestBase::desc());

  // The derived class's own extension comes first.
  kvnTestDerived::desc()->addX(kvnTestPE::desc(), &forDerived);
  EXPECT_EQ(kvnTestPE::cast(pDerived)->answer(), 3);
  EXPECT_EQ(kvnTestPE::cast(kvnTestBase::createObject())->answer(), 2);

  // delX answers what it removed, and null when the class has no extension of its own; it doesn't
  // reach up to the parent's. Afterwards the search falls through to kvnTestBase again, and the
  // answer goes from 3 back to 2.
  EXPECT_EQ(kvnTestDerived::desc()->delX(kvnTestPE::desc()).get(), static_cast<OdRxObject*>(&forDerived));
  EXPECT_TRUE(kvnTestDerived::desc()->delX(kvnTestPE::desc()).isNull());
  EXPECT_EQ(kvnTestPE::cast(pDerived)->answer(), 2);
  // The last extension has to go as well: second ends with this test, before TearDown deletes the
  // class that would still refer to it.
  kvnTestBase::desc()->delX(kvnTestPE::desc());
  EXPECT_TRUE(kvnTestPE::cast(pDerived).isNull());
}

TEST_F(RxClassTest, ProtocolExtensionMustBeOfItsProtocolClass)
{
  registerAll();
  OdStaticRxObject<kvnTestOther> notAnExtension;
  EXPECT_THROW(kvnTestBase::desc()->addX(kvnTestPE::desc(), &notAnExtension), OdError_NotThatKindOfClass);
  // The refused extension must not have been stored before its class was checked.
  EXPECT_TRUE(kvnTestBase::desc()->getX(kvnTestPE::desc()).isNull());
  EXPECT_EQ(errorCodeOf([] { kvnTestBase::desc()->addX(nullptr, nullptr); }), eInvalidInput);
}

TEST_F(RxClassTest, AnExtensionWhoseClassIsNotRegisteredYetAttaches)
{
  registerAll();
  OdStaticRxObject<kvnTestLatePE> late;
  // Guards the premise of the test. With a null isA() the class of the extension can't be compared
  // with the protocol in the usual way, yet addX has to accept it.
  ASSERT_EQ(late.isA(), nullptr);
  EXPECT_TRUE(kvnTestBase::desc()->addX(kvnTestPE::desc(), &late).isNull());
  EXPECT_EQ(kvnTestPE::cast(kvnTestBase::createObject())->answer(), 9);
  kvnTestLatePE::rxInit();
  EXPECT_EQ(kvnTestPE::cast(kvnTestBase::createObject())->answer(), 9);
  // The extension is detached while late still exists and before its class is unregistered.
  // TearDown covers neither step.
  EXPECT_EQ(kvnTestBase::desc()->delX(kvnTestPE::desc()).get(), static_cast<OdRxObject*>(&late));
  kvnTestLatePE::rxUninit();
}

TEST_F(RxClassTest, DeletingAClassReleasesItsExtensions)
{
  registerAll();
  // A heap object, because the count of an OdStaticRxObject never moves and couldn't show whether
  // the class let go of its reference.
  OdSmartPtr<kvnTestPEImpl> pPE = OdRxObjectImpl<kvnTestPEImpl>::createObject();
  kvnTestBase::desc()->addX(kvnTestPE::desc(), pPE);
  EXPECT_EQ(pPE->numRefs(), 2);
  kvnTestDerived::rxUninit();
  kvnTestBase::rxUninit();
  EXPECT_EQ(pPE->numRefs(), 1);
}

// Dictionaries and the system registry ------------------------------------------------

TEST_F(RxClassTest, SystemRegistryStoresServicesByKey)
{
  OdRxDictionaryPtr pRegistry = odrxSysRegistry();
  ASSERT_FALSE(pRegistry.isNull());
  EXPECT_FALSE(odrxClassDictionary().isNull());
  EXPECT_FALSE(odrxServiceDictionary().isNull());
  EXPECT_TRUE(pRegistry->has(ODRX_CLASS_DICTIONARY));

  kvnTestOther::rxInit();
  kvnTestOtherPtr pServices = kvnTestOther::createObject();
  // putAt answers the value that the key had before, so null means the key was new. The dictionary
  // holds its own reference, which makes the count 2.
  EXPECT_TRUE(pRegistry->putAt(OD_T("OdPropServices"), pServices).isNull());
  EXPECT_EQ(pRegistry->getAt(OD_T("OdPropServices")).get(), pServices.get());
  EXPECT_EQ(pServices->numRefs(), 2);
  kvnTestOtherPtr pReplacement = kvnTestOther::createObject();
  // The replaced object comes back in a temporary pointer. Once that is gone, the dictionary holds
  // nothing of pServices and its count is 1.
  EXPECT_EQ(pRegistry->putAt(OD_T("OdPropServices"), pReplacement).get(), pServices.get());
  EXPECT_EQ(pServices->numRefs(), 1);
  EXPECT_EQ(pRegistry->remove(OD_T("OdPropServices")).get(), pReplacement.get());
  EXPECT_FALSE(pRegistry->has(OD_T("OdPropServices")));
  EXPECT_TRUE(pRegistry->getAt(OD_T("OdPropServices")).isNull());
  EXPECT_TRUE(pRegistry->remove(OD_T("OdPropServices")).isNull());
  EXPECT_EQ(errorCodeOf([&] { pRegistry->putAt(OD_T("Null"), nullptr); }), eNullPtr);

  // Stops the run time in the middle of the test, although kvnTestOther is still registered. It
  // has to be started again below, so that TearDown finds the state it expects.
  odrxUninitialize();
  EXPECT_TRUE(odrxSysRegistry().isNull());
  EXPECT_TRUE(odrxClassDictionary().isNull());
  EXPECT_EQ(OdRxObject::desc(), nullptr);
  // A class left registered reads as unregistered afterwards and registers again.
  EXPECT_EQ(kvnTestOther::desc(), nullptr);
  odrxInitialize(&m_services);
  // Asks for the registry anew, since pRegistry was obtained before the stop.
  EXPECT_FALSE(odrxSysRegistry()->has(OD_T("OdPropServices")));
  kvnTestOther::rxInit();
  EXPECT_NE(kvnTestOther::desc(), nullptr);
}

TEST_F(RxClassTest, DictionaryIdsKeysAndIteration)
{
  kvnTestOther::rxInit();
  OdRxDictionaryPtr pDict = odrxCreateRxDictionary();
  std::vector<kvnTestOtherPtr> objects;
  OdUInt32 ids[3];
  // Chosen so that insertion order and sorted order differ, with one capital letter to show how
  // case affects sorting.
  const OdChar* keys[3] = {OD_T("beta"), OD_T("alpha"), OD_T("Gamma")};
  for (int i = 0; i < 3; ++i)
  {
    objects.push_back(kvnTestOther::createObject());
    pDict->putAt(keys[i], objects.back(), &ids[i]);
  }
  EXPECT_EQ(pDict->numEntries(), 3u);
  EXPECT_EQ(pDict->idAt(OD_T("alpha")), ids[1]);
  EXPECT_EQ(pDict->keyAt(ids[2]), OD_T("Gamma"));
  EXPECT_EQ(pDict->getAt(ids[0]).get(), objects[0].get());
  EXPECT_FALSE(pDict->has(OD_T("gamma")));

  // Walks the dictionary in the requested order and joins the keys, so that a whole sequence can
  // be compared as one string.
  auto keysOf = [&](OdRx::DictIterType type) {
    OdString all;
    for (OdRxDictionaryIteratorPtr it = pDict->newIterator(type); !it->done(); it->next())
      all += it->getKey() + OD_T(";");
    return all;
  };
  // Collated order is the order of insertion. Sorting goes by character code, where "G" (71) comes
  // before "a" (97). Reversing the insertion order happens to give the same text as sorting.
  EXPECT_EQ(keysOf(OdRx::kDictCollated), OD_T("beta;alpha;Gamma;"));
  EXPECT_EQ(keysOf(OdRx::kDictSorted), OD_T("Gamma;alpha;beta;"));
  EXPECT_EQ(keysOf(OdRx::kDictReversed), OD_T("Gamma;alpha;beta;"));

  // Renaming keeps the id and the place in the insertion order: "delta" still comes before "Gamma"
  // at the end. A key that another entry uses is refused and nothing changes.
  EXPECT_TRUE(pDict->resetKey(ids[0], OD_T("delta")));
  EXPECT_FALSE(pDict->resetKey(ids[0], OD_T("alpha")));  // taken
  EXPECT_EQ(pDict->idAt(OD_T("delta")), ids[0]);
  EXPECT_FALSE(pDict->has(OD_T("beta")));
  EXPECT_EQ(pDict->resetValue(ids[1], objects[2]).get(), objects[1].get());
  // Writing by id only reaches existing entries. The cast to OdUInt32 selects the overload for
  // ids.
  EXPECT_THROW(pDict->putAt(OdUInt32(99), objects[0]), OdError_InvalidIndex);

  // Id 1 of the array held "alpha", whose value was replaced by objects[2] above, so that is the
  // object removed.
  EXPECT_EQ(pDict->remove(ids[1]).get(), objects[2].get());
  EXPECT_EQ(pDict->numEntries(), 2u);
  EXPECT_FALSE(pDict->has(ids[1]));
  EXPECT_EQ(pDict->idAt(OD_T("alpha")), OdRxDictionary::kNoId);
  EXPECT_EQ(keysOf(OdRx::kDictCollated), OD_T("delta;Gamma;"));

  OdRxDictionaryPtr pNoCase = odrxCreateRxDictionary(false);
  pNoCase->putAt(OD_T("Key"), objects[0]);
  EXPECT_TRUE(pNoCase->has(OD_T("KEY")));
  // Differs from "Key" by case alone, so it replaces that entry and answers its old value; the
  // number of entries stays 1.
  EXPECT_EQ(pNoCase->putAt(OD_T("kEY"), objects[1]).get(), objects[0].get());
  EXPECT_EQ(pNoCase->numEntries(), 1u);
}

TEST_F(RxClassTest, InitialisationNestsAndStopsOnce)
{
  // SetUp already started the run time, so the count is 2. The first odrxUninitialize brings it to
  // 1 and everything stays up; the second brings it to 0 and stops it.
  odrxInitialize(&m_services);  // nested: counted
  EXPECT_EQ(odrxSystemServices(), &m_services);
  odrxUninitialize();
  EXPECT_TRUE(odrxIsInitialized());
  EXPECT_NE(OdRxObject::desc(), nullptr);
  odrxUninitialize();
  EXPECT_FALSE(odrxIsInitialized());
  EXPECT_EQ(odrxSystemServices(), nullptr);
  EXPECT_EQ(odrxDynamicLinker(), nullptr);
  odrxUninitialize();  // harmless when stopped
  EXPECT_EQ(errorCodeOf([] { newOdRxClass(OD_T("kvnTestLate"), OD_T("OdRxObject")); }), eNotInitializedYet);
  // Starts the run time again, so that the odrxUninitialize in TearDown has a start to match.
  odrxInitialize(&m_services);
}

// Overrules -------------------------------------------------------------------------

namespace {
// Has no run-time class of its own, so the searches below ask for the family OdRxOverrule::desc().
class kvnTestOverrule : public OdRxOverrule
{
public:
  explicit kvnTestOverrule(int id = 0) : m_id(id) {}
  // The static_cast is unchecked, so this overrule may be added only to kvnTestBase or classes
  // derived from it. An m_onlyValue of 0 means no filter; with 5, an object whose value is 0 is
  // passed over.
  bool isApplicable(const OdRxObject* pSubject) const override
  {
    const kvnTestBase* pBase = static_cast<const kvnTestBase*>(pSubject);
    return !m_onlyValue || pBase->value == m_onlyValue;
  }
  int m_id;
  int m_onlyValue = 0;
};

// Reads the stored list of one class in its order, without asking isApplicable and without looking
// at the parent. The overrules in it must be kvnTestOverrule objects.
std::vector<int> idsOf(const OdRxClass* pClass)
{
  std::vector<int> ids;
  for (const OdRxOverrulePtr& p : OdRxOverrule::overrules(pClass))
    ids.push_back(static_cast<kvnTestOverrule*>(p.get())->m_id);
  return ids;
}

// The call chain as a layer forwards it: each overrule passes on to the next.
std::vector<int> chainOf(const OdRxObject* pSubject)
{
  // Passing the overrule found last as the third argument resumes the search after it; a null
  // result ends the chain. Overruling must be switched on, or the result is empty.
  std::vector<int> ids;
  for (OdRxOverrule* p = OdRxOverrule::findOverrule(pSubject, OdRxOverrule::desc()); p;
       p = OdRxOverrule::findOverrule(pSubject, OdRxOverrule::desc(), p))
    ids.push_back(static_cast<kvnTestOverrule*>(p)->m_id);
  return ids;
}
}

TEST_F(RxClassTest, OverrulesGoToTheFrontUnlessAddedAtLast)
{
  registerAll();
  // The list grows as {1}, {2, 1}, {2, 1, 3}, {4, 2, 1, 3}: o3 asks for the end, the others go to
  // the front.
  OdStaticRxObject<kvnTestOverrule> o1(1), o2(2), o3(3), o4(4);
  OdRxClass* pClass = kvnTestBase::desc();
  EXPECT_EQ(OdRxOverrule::addOverrule(pClass, &o1), eOk);
  EXPECT_EQ(OdRxOverrule::addOverrule(pClass, &o2), eOk);
  EXPECT_EQ(OdRxOverrule::addOverrule(pClass, &o3, true), eOk);
  EXPECT_EQ(OdRxOverrule::addOverrule(pClass, &o4, false), eOk);
  EXPECT_EQ(idsOf(pClass), (std::vector<int>{4, 2, 1, 3}));

  EXPECT_EQ(OdRxOverrule::addOverrule(pClass, &o1), eDuplicateKey);
  EXPECT_EQ(OdRxOverrule::addOverrule(nullptr, &o1), eInvalidInput);
  EXPECT_EQ(OdRxOverrule::removeOverrule(pClass, &o2), eOk);
  EXPECT_EQ(OdRxOverrule::removeOverrule(pClass, &o2), eKeyNotFound);
  EXPECT_EQ(OdRxOverrule::removeOverrule(kvnTestOther::desc(), &o1), eKeyNotFound);
  EXPECT_EQ(idsOf(pClass), (std::vector<int>{4, 1, 3}));
  // The lists hold the stack objects: drop them with the class.
  kvnTestDerived::rxUninit();
  kvnTestBase::rxUninit();
  EXPECT_TRUE(OdRxOverrule::overrules(pClass).empty());
}

TEST_F(RxClassTest, OverrulesApplyWhenOverrulingIsOnAlongTheClassHierarchy)
{
  registerAll();
  OdStaticRxObject<kvnTestOverrule> onBase(1), onDerived(2), picky(3), onBoth(4);
  // With this filter, picky is passed over while the object's value is 0 and joins the chain once
  // it is 5.
  picky.m_onlyValue = 5;
  // After these calls kvnTestBase has the list {1, 4} and kvnTestDerived {2, 3, 4}. onBoth stands
  // in both, so the walk for a derived object meets 4 twice and must report it once.
  OdRxOverrule::addOverrule(kvnTestBase::desc(), &onBase);
  OdRxOverrule::addOverrule(kvnTestBase::desc(), &onBoth, true);
  OdRxOverrule::addOverrule(kvnTestDerived::desc(), &onDerived);
  OdRxOverrule::addOverrule(kvnTestDerived::desc(), &picky, true);
  OdRxOverrule::addOverrule(kvnTestDerived::desc(), &onBoth, true);

  kvnTestDerivedPtr pDerived = kvnTestDerived::createObject();
  // The lists are filled, but while overruling is off the search answers null without regard to
  // them.
  EXPECT_FALSE(OdRxOverrule::isOverruling());
  EXPECT_EQ(OdRxOverrule::findOverrule(pDerived, OdRxOverrule::desc()), nullptr);

  OdRxOverrule::setIsOverruling(true);
  // Own class first, then the parent's; one overrule counts once; picky does not apply.
  EXPECT_EQ(chainOf(pDerived), (std::vector<int>{2, 4, 1}));
  pDerived->value = 5;
  EXPECT_EQ(chainOf(pDerived), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(chainOf(kvnTestBase::createObject()), (std::vector<int>{1, 4}));
  EXPECT_TRUE(OdRxOverrule::hasOverrule(pDerived, OdRxOverrule::desc()));
  EXPECT_FALSE(OdRxOverrule::hasOverrule(pDerived, kvnTestOther::desc()));  // no such family

  // An overrule whose test takes another off the list: the walk goes on over
  // the lists as they are now, never to the one taken off.
  class kvnRemovingOverrule : public kvnTestOverrule
  {
  public:
    using kvnTestOverrule::kvnTestOverrule;
    bool isApplicable(const OdRxObject*) const override
    {
      // Clearing m_pRemoved in the same statement makes the removal happen once, however often the
      // walk asks. isApplicable is const, which is why the member is mutable.
      if (m_pRemoved)
        OdRxOverrule::removeOverrule(kvnTestDerived::desc(), m_pRemoved), m_pRemoved = nullptr;
      return false;
    }
    mutable OdRxOverrule* m_pRemoved = nullptr;
  };
  OdStaticRxObject<kvnRemovingOverrule> remover(6);
  remover.m_pRemoved = &onDerived;
  // Goes to the front, giving {6, 2, 3, 4}. Asking 6 removes 2 and answers false, picky doesn't
  // match the value 0, so the chain is 4 and then 1 from the parent.
  OdRxOverrule::addOverrule(kvnTestDerived::desc(), &remover);
  pDerived->value = 0;
  EXPECT_EQ(chainOf(pDerived), (std::vector<int>{4, 1}));
  OdRxOverrule::removeOverrule(kvnTestDerived::desc(), &remover);

  // A deleted class takes its list with it.
  kvnTestDerived::rxUninit();
  // Registers a new description for the class while pDerived, created under the earlier one, still
  // exists. Searches for that object must go by the new description, whose list is empty.
  kvnTestDerived::rxInit();
  EXPECT_TRUE(OdRxOverrule::overrules(kvnTestDerived::desc()).empty());
  EXPECT_EQ(chainOf(pDerived), (std::vector<int>{1, 4}));  // the parent's list only
  // The object goes before its classes are unregistered. Deleting the classes then drops the lists
  // that still refer to overrules on this stack.
  pDerived.release();
  kvnTestDerived::rxUninit();
  kvnTestBase::rxUninit();
}
