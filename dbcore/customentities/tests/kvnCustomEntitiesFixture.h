/*
 * Surrounds each test with a drawing and the means to act on it. The base SetUp provides m_pDb,
 * which is then stamped with the kvn version. Command tests put a scripted source and a context
 * into m_pSource and m_pContext, run a command and read the result through printed() or
 * entitiesOf(). Filing tests write an object to filer() and pass it to readInto(). The source and
 * context are released before the base TearDown, as the context was made on m_pDb.
 */
#ifndef KVN_CUSTOM_ENTITIES_FIXTURE_H
#define KVN_CUSTOM_ENTITIES_FIXTURE_H
// A run time with the small custom entities registered, a new metric drawing,
// and scripted command contexts on it.
#include "kvnDbBillboard.h"
#include "kvnMetricDrawingTest.h"
#include "kvnDbVersion.h"

#include "OdDbServicesTestUtils.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbObjectIterator.h"
#include "OdDbTaggedFiler.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdGs.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CustomEntitiesTest : public kvnMetricDrawingTest
{
protected:
  void SetUp() override
  {
    kvnMetricDrawingTest::SetUp();
    stampKvnDbVersion(m_pDb);
  }
  void TearDown() override
  {
    m_pContext.release();
    m_pSource.release();
    kvnMetricDrawingTest::TearDown();
  }
  void registerClasses() override
  {
    odedInitialize();
    odgsInitialize();
    kvnDbBillboard::rxInit();
    kvnDbBillboardMapper::rxInit();
  }
  // Undoes registerClasses in exactly the reverse order; a class added to one must be added to the
  // other.
  void unregisterClasses() override
  {
    kvnDbBillboardMapper::rxUninit();
    kvnDbBillboard::rxUninit();
    odgsUninitialize();
    odedUninitialize();
  }

  OdSmartPtr<OdDbTaggedFiler> filer(OdDb::FilerType type = OdDb::kFileFiler)
  {
    return OdDbTaggedFiler::create(type, m_pDb);
  }
  // Written, then read into the object: the reader's answer.
  static OdResult readInto(OdDbObject* object, OdDbTaggedFiler* written)
  {
    // Writing leaves the filer at its end, so it is rewound first. Afterwards it stands behind the
    // last field read, which lets a test check atEnd().
    written->seek(0, OdDb::kSeekFromStart);
    return object->dwgInFields(written);
  }

  OdDbObjectId addTo(const OdDbObjectId& spaceId, OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr space = spaceId.safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  OdDbObjectId addToModelSpace(OdDbEntity* entity) { return addTo(m_pDb->getModelSpaceId(), entity); }

  template <class T>
  std::vector<OdSmartPtr<T>> entitiesOf(const OdDbObjectId& spaceId)
  {
    std::vector<OdSmartPtr<T>> found;
    OdDbBlockTableRecordPtr space = spaceId.safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        if (OdSmartPtr<T> e = T::cast(it->objectId().openObject()))
          found.push_back(e);
    return found;
  }

  // The fixture keeps ownership, so the returned pointer holds only until the next call or
  // TearDown.
  ExDbCommandContext* context(std::initializer_list<const OdChar*> script)
  {
    m_pSource = OdEdScriptedInputSource::createObject(script);
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    return m_pContext.get();
  }
  // Every line the command printed, errors included, in one text.
  QString printed() const
  {
    // Output comes first and errors after it, whatever order they were printed in.
    QStringList lines;
    for (const OdString& line : m_pSource->output())
      lines << line.toQString();
    for (const OdString& line : m_pSource->errors())
      lines << line.toQString();
    return lines.join(QLatin1Char('\n'));
  }

  OdEdScriptedInputSourcePtr m_pSource;
  ExDbCommandContextPtr m_pContext;
};

#endif
