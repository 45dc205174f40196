/*
 * Gives the curve tests a run time with three custom entity classes registered, and helpers around
 * the drawing m_pDb of the base fixture. A test usually builds an entity, then either sends it
 * through a filer with refiled() or appends it and calls savedAndReread(). Tests that need the
 * current file format must call stampDrawing() before they write.
 */
#ifndef KVN_CURVES_TEST_FIXTURE_H
#define KVN_CURVES_TEST_FIXTURE_H
// A run time with the curve classes and a new metric drawing.
#include "kvnDbCompositeCurve.h"
#include "kvnDbOcInteropCurve.h"
#include "kvnDbVersion.h"
#include "kvnDbXSpline.h"
#include "../../cadutils/tests/kvnMetricDrawingTest.h"
#include "../../cadutils/tests/kvnRefiling.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbTaggedFiler.h"
#include "OdGeNurbCurve3d.h"
#include "OdRxClass.h"
#include "kvnOCTools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class CurvesTest : public kvnMetricDrawingTest
{
protected:
  void registerClasses() override
  {
    // A class that already has a descriptor is left alone, so it is not registered twice.
    if (!kvnDbXSpline::desc())
      kvnDbXSpline::rxInit();
    if (!kvnDbCompositeCurve::desc())
      kvnDbCompositeCurve::rxInit();
    if (!kvnDbOcInteropCurve::desc())
      kvnDbOcInteropCurve::rxInit();
  }
  void unregisterClasses() override
  {
    // Classes go in the reverse order of their registration.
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
  template <class T>
  OdSmartPtr<T> refiled(const OdDbObject* object, OdDb::FilerType type)
  {
    return kvnRefiled<T>(object, type, m_pDb);
  }

  // The drawing written to a file and read again; null, and a failure, when it does not read.
  OdDbDatabasePtr savedAndReread()
  {
    // The folder and the file in it are deleted when this function returns; the database read from
    // it lives on.
    QTemporaryDir folder;
    const OdString path = OdString::fromQString(folder.filePath(QStringLiteral("drawing.dwg")));
    m_pDb->writeFile(path);
    OdDbDatabasePtr back = m_runtime->services().readFile(path);
    EXPECT_FALSE(back.isNull());
    return back;
  }

  // The stamp the host gives every drawing it reads or creates.
  void stampDrawing() { stampKvnDbVersion(m_pDb); }

  OdDbObjectId addToModelSpace(OdDbEntity* entity)
  {
    // Model space stays open for write until this pointer goes at the end of the function.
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
