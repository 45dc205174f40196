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
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

namespace
{
const OdChar* const kIntersectionModule = OD_T("ExEntityIntersection");

OdDbCurvePE* curvePE()
{
  static OdStaticRxObject<OdDbCurvePE> s_pe;
  return &s_pe;
}
OdDbEntityIntersectionPE* intersectionPE()
{
  static OdStaticRxObject<OdDbEntityIntersectionPE> s_pe;
  return &s_pe;
}
OdAbstractViewPE* viewPE()
{
  static OdStaticRxObject<OdAbstractViewPE> s_pe;
  return &s_pe;
}
OdDbAnnotativeObjectPE* annotativePE()
{
  static OdStaticRxObject<OdDbAnnotativeObjectPE> s_pe;
  return &s_pe;
}
OdDbBaseVisualStylePE* visualStylePE()
{
  static OdStaticRxObject<OdDbBaseVisualStylePE> s_pe;
  return &s_pe;
}
OdDbAbstractViewportData* viewportDataPE()
{
  static OdStaticRxObject<OdDbAbstractViewportData> s_pe;
  return &s_pe;
}
OdDbBaseDatabasePE* databasePE()
{
  static OdStaticRxObject<OdDbBaseDatabasePE> s_pe;
  return &s_pe;
}
OdDbBaseLayoutPE* layoutPE()
{
  static OdStaticRxObject<OdDbBaseLayoutPE> s_pe;
  return &s_pe;
}
OdDbBaseLayerPE* layerPE()
{
  static OdStaticRxObject<OdDbBaseLayerPE> s_pe;
  return &s_pe;
}
OdDbEntityHyperlinkPE* hyperlinkPE()
{
  static OdStaticRxObject<OdDbEntityHyperlinkPE> s_pe;
  return &s_pe;
}

struct Attachment
{
  OdRxClass* (*cls)();
  OdRxClass* (*protocol)();
  OdRxObject* (*instance)();
};

template <class T, T* (*F)()> OdRxObject* asObject() { return F(); }

// Default extensions, by class.
const Attachment kAttachments[] = {
  {&OdDbEntity::desc, &OdDbGripPointsPE::desc, &asObject<OdDbGripPointsPE, &odDbDefaultGripPointsPE>},
  {&OdDbCurve::desc, &OdDbCurvePE::desc, &asObject<OdDbCurvePE, &curvePE>},
  {&OdDbAbstractViewTableRecord::desc, &OdAbstractViewPE::desc, &asObject<OdAbstractViewPE, &viewPE>},
  {&OdDbViewport::desc, &OdAbstractViewPE::desc, &asObject<OdAbstractViewPE, &viewPE>},
  {&OdDbText::desc, &OdDbAnnotativeObjectPE::desc, &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbMText::desc, &OdDbAnnotativeObjectPE::desc, &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbDimension::desc, &OdDbAnnotativeObjectPE::desc, &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbMLeader::desc, &OdDbAnnotativeObjectPE::desc, &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbMLeaderStyle::desc, &OdDbAnnotativeObjectPE::desc, &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbHatch::desc, &OdDbAnnotativeObjectPE::desc, &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbBlockReference::desc, &OdDbAnnotativeObjectPE::desc, &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbTextStyleTableRecord::desc, &OdDbAnnotativeObjectPE::desc,
   &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbDimStyleTableRecord::desc, &OdDbAnnotativeObjectPE::desc,
   &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbBlockTableRecord::desc, &OdDbAnnotativeObjectPE::desc, &asObject<OdDbAnnotativeObjectPE, &annotativePE>},
  {&OdDbVisualStyle::desc, &OdDbBaseVisualStylePE::desc, &asObject<OdDbBaseVisualStylePE, &visualStylePE>},
  {&OdDbViewportTableRecord::desc, &OdDbAbstractViewportData::desc,
   &asObject<OdDbAbstractViewportData, &viewportDataPE>},
  {&OdDbViewport::desc, &OdDbAbstractViewportData::desc, &asObject<OdDbAbstractViewportData, &viewportDataPE>},
  {&OdDbDatabase::desc, &OdDbBaseDatabasePE::desc, &asObject<OdDbBaseDatabasePE, &databasePE>},
  {&OdDbLayout::desc, &OdDbBaseLayoutPE::desc, &asObject<OdDbBaseLayoutPE, &layoutPE>},
  {&OdDbLayerTableRecord::desc, &OdDbBaseLayerPE::desc, &asObject<OdDbBaseLayerPE, &layerPE>},
  {&OdDbEntity::desc, &OdDbEntityHyperlinkPE::desc, &asObject<OdDbEntityHyperlinkPE, &hyperlinkPE>},
};

struct PEClass
{
  OdRxClass* (*desc)();
  void (*init)();
  void (*uninit)();
};
#define ODDB_PE_CLASS(C) {&C::desc, static_cast<void (*)()>(&C::rxInit), &C::rxUninit}
const PEClass kPEClasses[] = {
  ODDB_PE_CLASS(OdDbGripPointsPE),     ODDB_PE_CLASS(OdDbCurvePE),
  ODDB_PE_CLASS(OdDbEntityIntersectionPE), ODDB_PE_CLASS(OdAbstractViewPE),
  ODDB_PE_CLASS(OdDbAnnotativeObjectPE), ODDB_PE_CLASS(OdDbBaseVisualStylePE),
  ODDB_PE_CLASS(OdDbAbstractViewportData),
  ODDB_PE_CLASS(OdDbBaseDatabasePE),     ODDB_PE_CLASS(OdDbBaseLayoutPE),
  ODDB_PE_CLASS(OdDbBaseLayerPE),        ODDB_PE_CLASS(OdDbHyperlinkCollection),
  ODDB_PE_CLASS(OdDbEntityHyperlinkPE),  ODDB_PE_CLASS(OdDbPointRef),
  ODDB_PE_CLASS(OdDbOsnapPointRef),
};
#undef ODDB_PE_CLASS

// An extension a module attached to the class itself is left in place.
void attachIfMissing(OdRxClass* pClass, OdRxClass* pProtocol, OdRxObject* pInstance)
{
  if (pClass && pProtocol && pClass->getX(pProtocol).isNull())
    pClass->addX(pProtocol, pInstance);
}

void detachIfOurs(OdRxClass* pClass, OdRxClass* pProtocol, OdRxObject* pInstance)
{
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
    if (!OdDbEntity::desc())
      odDbRootInitialize();
    if (!OdDbEntityIntersectionPE::desc())
      OdDbEntityIntersectionPE::rxInit();
    attachIfMissing(OdDbEntity::desc(), OdDbEntityIntersectionPE::desc(), intersectionPE());
  }
  void uninitApp() override
  {
    detachIfOurs(OdDbEntity::desc(), OdDbEntityIntersectionPE::desc(), intersectionPE());
  }
};

OdRxModule* createIntersectionModule(const OdString& moduleName)
{
  return OdRxStaticModule<ExEntityIntersectionModule>::createModule(moduleName);
}

const bool g_registered = (odrxRegisterBuiltInModule(kIntersectionModule, &createIntersectionModule), true);
} // namespace

void odDbInitProtocolExtensions()
{
  for (const PEClass& c : kPEClasses)
    if (!c.desc())
      c.init();
  odDbInitSelectionClasses();
  for (const Attachment& a : kAttachments)
    attachIfMissing(a.cls(), a.protocol(), a.instance());
  odrxRegisterBuiltInModule(kIntersectionModule, &createIntersectionModule);
}

void odDbUninitProtocolExtensions()
{
  detachIfOurs(OdDbEntity::desc(), OdDbEntityIntersectionPE::desc(), intersectionPE());
  for (const Attachment& a : kAttachments)
    detachIfOurs(a.cls(), a.protocol(), a.instance());
  odDbUninitSelectionClasses();
  for (int i = int(sizeof(kPEClasses) / sizeof(kPEClasses[0])) - 1; i >= 0; --i)
    if (kPEClasses[i].desc())
      kPEClasses[i].uninit();
}
