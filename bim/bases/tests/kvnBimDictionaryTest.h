/*
 * Builds on the metric drawing fixture and gives each test's drawing one more named dictionary,
 * which tests open through its stored id, for write unless they ask otherwise.
 */
#ifndef KVN_BIM_DICTIONARY_TEST_H
#define KVN_BIM_DICTIONARY_TEST_H

// The metric drawing fixture with an empty BIM dictionary under "KVN_BIM_DICT".
#include "kvnMetricDrawingTest.h"

#include "OdDbDictionary.h"

class BimDictionaryTest : public kvnMetricDrawingTest
{
protected:
  void SetUp() override
  {
    // The base goes first: the next line already needs m_pDb.
    kvnMetricDrawingTest::SetUp();
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    m_dictId = pNod->setAt(OD_T("KVN_BIM_DICT"), OdDbDictionary::createObject());
  }
  OdDbDictionaryPtr dict(OdDb::OpenMode mode = OdDb::kForWrite) { return m_dictId.safeOpenObject(mode); }

  OdDbObjectId m_dictId;
};

#endif
