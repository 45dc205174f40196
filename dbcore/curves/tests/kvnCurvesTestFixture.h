#ifndef KVN_CURVES_TEST_FIXTURE_H
#define KVN_CURVES_TEST_FIXTURE_H
// A run time with the curve classes and a new metric drawing.
#include "kvnDbCompositeCurve.h"
#include "kvnDbOcInteropCurve.h"
#include "kvnDbVersion.h"
#include "kvnDbXSpline.h"
#include "../../cadutils/tests/kvnMetricDrawingTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbTaggedFiler.h"
#include "OdGeNurbCurve3d.h"
#include "OdRxClass.h"
#include "kvnOCTools.h"

#include <gtest/gtest.h>

#include <memory>

class CurvesTest : public kvnMetricDrawingTest
{
protected:
  void registerClasses() override
  {
    if (!kvnDbXSpline::desc())
      kvnDbXSpline::rxInit();
    if (!kvnDbCompositeCurve::desc())
      kvnDbCompositeCurve::rxInit();
    if (!kvnDbOcInteropCurve::desc())
      kvnDbOcInteropCurve::rxInit();
  }
  void unregisterClasses() override
  {
    if (kvnDbOcInteropCurve::desc())
      kvnDbOcInteropCurve::rxUninit();
    if (kvnDbCompositeCurve::desc())
      kvnDbCompositeCurve::rxUninit();
    if (kvnDbXSpline::desc())
      kvnDbXSpline::rxUninit();
  }

  OdSmartPtr<OdDbTaggedFiler> filer(OdDb::FilerType type = OdDb::kFileFiler)
  {
    return OdDbTaggedFiler::create(type, m_pDb);
  }
  // The object written with a filer of the type and read into a new T; null,
  // and a failure, when the read does not succeed.
  template <class T>
  OdSmartPtr<T> refiled(const OdDbObject* object, OdDb::FilerType type)
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer(type);
    object->dwgOutFields(f);
    f->rewind();
    OdSmartPtr<T> back = T::createObject();
    const OdResult read = back->dwgInFields(f);
    EXPECT_EQ(read, eOk);
    return read == eOk ? back : OdSmartPtr<T>();
  }

  // The stamp the host gives every drawing it reads or creates.
  void stampDrawing() { stampKvnDbVersion(m_pDb); }

  OdDbObjectId addToModelSpace(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return ms->appendOdDbEntity(entity);
  }

  static OdGePoint3dArray pts(std::initializer_list<OdGePoint3d> list)
  {
    OdGePoint3dArray a;
    for (const OdGePoint3d& p : list)
      a.append(p);
    return a;
  }
};

#endif
