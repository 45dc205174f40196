/*
 * Attaches the default protocol extensions to the database classes and takes them off again,
 * driven by one table of class, protocol and instance. Init registers the protocol classes and
 * then walks the table; uninit walks it again before removing those classes. Intersection support
 * takes a separate path: its class is registered with the rest, but its extension is attached when
 * a built-in module is loaded. Both paths attach only where nothing is attached yet and detach
 * only their own instance.
 */
#include "OdDbProtocolExtensions.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbBaseDatabasePE.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbEntityHyperlinkPE.h"
#include "OdDbHatch.h"
#include "OdDbLayerTable.h"
#include "OdDbLayout.h"
#include "OdDbMLeader.h"
#include "OdDbMText.h"
#include "OdDbOsnapPointRef.h"
#include "OdDbSelectionFilter.h"
#include "OdDbText.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdDbViewTable.h"
#include "OdDbViewport.h"
#include "OdDbViewportTable.h"
#include "OdDbVisualStyle.h"
#include "OdRxClass.h"
#include "OdRxClassTable.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

namespace
{
const OdChar* const kIntersectionModule = OD_T("ExEntityIntersection");

// The extension object a class gets by default: one of each kind.
template <class T> T* defaultPE()
{
  // One instance per type, made on first use and shared by the classes that list it: OdDbViewport
  // and OdDbAbstractViewTableRecord get the same OdAbstractViewPE. Its fixed address is how
  // detachIfOurs knows a default from a module's extension.
  static OdStaticRxObject<T> s_pe;
  return &s_pe;
}

struct Attachment
{
  // Functions rather than class pointers, because desc() gives null until the class is registered;
  // the table is built before that and asked only while attaching or detaching.
  OdRxClass* (*cls)();
  OdRxClass* (*protocol)();
  OdRxObject* (*instance)();
};

// Gives a typed accessor such as odDbDefaultGripPointsPE the plain signature that
// Attachment::instance needs.
template <class T, T* (*F)()> OdRxObject* asObject() { return F(); }
template <class T> OdRxObject* defaultObject() { return defaultPE<T>(); }

// Default extensions, by class.
const Attachment kAttachments[] = {
  {&OdDbEntity::desc, &OdDbGripPointsPE::desc, &asObject<OdDbGripPointsPE, &odDbDefaultGripPointsPE>},
  {&OdDbCurve::desc, &OdDbCurvePE::desc, &defaultObject<OdDbCurvePE>},
  {&OdDbAbstractViewTableRecord::desc, &OdAbstractViewPE::desc, &defaultObject<OdAbstractViewPE>},
  {&OdDbViewport::desc, &OdAbstractViewPE::desc, &defaultObject<OdAbstractViewPE>},
  {&OdDbText::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbMText::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbDimension::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbMLeader::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbMLeaderStyle::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbHatch::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbBlockReference::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbTextStyleTableRecord::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbDimStyleTableRecord::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbBlockTableRecord::desc, &OdDbAnnotativeObjectPE::desc, &defaultObject<OdDbAnnotativeObjectPE>},
  {&OdDbVisualStyle::desc, &OdDbBaseVisualStylePE::desc, &defaultObject<OdDbBaseVisualStylePE>},
  {&OdDbViewportTableRecord::desc, &OdDbAbstractViewportData::desc, &defaultObject<OdDbAbstractViewportData>},
  {&OdDbViewport::desc, &OdDbAbstractViewportData::desc, &defaultObject<OdDbAbstractViewportData>},
  {&OdDbDatabase::desc, &OdDbBaseDatabasePE::desc, &defaultObject<OdDbBaseDatabasePE>},
  {&OdDbLayout::desc, &OdDbBaseLayoutPE::desc, &defaultObject<OdDbBaseLayoutPE>},
  {&OdDbLayerTableRecord::desc, &OdDbBaseLayerPE::desc, &defaultObject<OdDbBaseLayerPE>},
  {&OdDbEntity::desc, &OdDbEntityHyperlinkPE::desc, &defaultObject<OdDbEntityHyperlinkPE>},
};

// OdDbEntityIntersectionPE is registered here although kAttachments has no row for it; the module
// below attaches it.
const OdRxClassEntry kPEClasses[] = {
  ODRX_CLASS_ENTRY(OdDbGripPointsPE),     ODRX_CLASS_ENTRY(OdDbCurvePE),
  ODRX_CLASS_ENTRY(OdDbEntityIntersectionPE), ODRX_CLASS_ENTRY(OdAbstractViewPE),
  ODRX_CLASS_ENTRY(OdDbAnnotativeObjectPE), ODRX_CLASS_ENTRY(OdDbBaseVisualStylePE),
  ODRX_CLASS_ENTRY(OdDbAbstractViewportData),
  ODRX_CLASS_ENTRY(OdDbBaseDatabasePE),     ODRX_CLASS_ENTRY(OdDbBaseLayoutPE),
  ODRX_CLASS_ENTRY(OdDbBaseLayerPE),        ODRX_CLASS_ENTRY(OdDbHyperlinkCollection),
  ODRX_CLASS_ENTRY(OdDbEntityHyperlinkPE),  ODRX_CLASS_ENTRY(OdDbPointRef),
  ODRX_CLASS_ENTRY(OdDbOsnapPointRef),
};
#undef ODDB_PE_CLASS

// An extension a module attached to the class itself is left in place.
void attachIfMissing(OdRxClass* pClass, OdRxClass* pProtocol, OdRxObject* pInstance)
{
  // A repeated init finds the extension of the first run here and adds nothing.
  if (pClass && pProtocol && pClass->getX(pProtocol).isNull())
    pClass->addX(pProtocol, pInstance);
}

void detachIfOurs(OdRxClass* pClass, OdRxClass* pProtocol, OdRxObject* pInstance)
{
  // Compares addresses, so a replacement put on the class by a module survives. Unregistered
  // classes are skipped.
  if (pClass && pProtocol && pClass->getX(pProtocol).get() == pInstance)
    pClass->delX(pProtocol);
}

// "ExEntityIntersection": the intersections of the standard entities, on
// OdDbEntity while the module is loaded.
class ExEntityIntersectionModule : public OdRxModule
{
public:
  void initApp() override
  {
    // The module can be loaded before the database classes exist; without OdDbEntity there would
    // be nothing to attach to.
    if (!OdDbEntity::desc())
      odDbRootInitialize();
    if (!OdDbEntityIntersectionPE::desc())
      OdDbEntityIntersectionPE::rxInit();
    attachIfMissing(OdDbEntity::desc(), OdDbEntityIntersectionPE::desc(), defaultPE<OdDbEntityIntersectionPE>());
  }
  void uninitApp() override
  {
    // Only the attachment goes; the protocol class stays registered until
    // odDbUninitProtocolExtensions.
    detachIfOurs(OdDbEntity::desc(), OdDbEntityIntersectionPE::desc(), defaultPE<OdDbEntityIntersectionPE>());
  }
};

OdRxModule* createIntersectionModule(const OdString& moduleName)
{
  return OdRxStaticModule<ExEntityIntersectionModule>::createModule(moduleName);
}

// Runs during static initialisation, so the module's name is known before
// odDbInitProtocolExtensions is called. The comma expression only supplies a value for the
// constant.
const bool g_registered = (odrxRegisterBuiltInModule(kIntersectionModule, &createIntersectionModule), true);
} // namespace

void odDbInitProtocolExtensions()
{
  // Must come before the loop: attachIfMissing silently passes over a protocol whose class is not
  // registered yet.
  odrxInitClasses(kPEClasses);
  odDbInitSelectionClasses();
  for (const Attachment& a : kAttachments)
    attachIfMissing(a.cls(), a.protocol(), a.instance());
  odrxRegisterBuiltInModule(kIntersectionModule, &createIntersectionModule);
}

void odDbUninitProtocolExtensions()
{
  // Not in kAttachments, so it is detached by hand in case the module is still loaded.
  detachIfOurs(OdDbEntity::desc(), OdDbEntityIntersectionPE::desc(), defaultPE<OdDbEntityIntersectionPE>());
  for (const Attachment& a : kAttachments)
    detachIfOurs(a.cls(), a.protocol(), a.instance());
  odDbUninitSelectionClasses();
  // Comes last because the detaching above looks each extension up by its protocol class.
  odrxUninitClasses(kPEClasses);
}
