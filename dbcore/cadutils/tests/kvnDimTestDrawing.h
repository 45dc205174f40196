#ifndef KVN_DIM_TEST_DRAWING_H
#define KVN_DIM_TEST_DRAWING_H
// A metric drawing made here with a dimension style record (not yet in the
// style table) and an aligned dimension on the drawing's defaults; and the
// texts of a list, for comparing.
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSymbolTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> texts(const OdStringArray& list)
{
  std::vector<std::string> out;
  for (const OdString& s : list)
    out.push_back(s.toUtf8());
  return out;
}

class DimDrawingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_style = OdDbDimStyleTableRecord::createObject();
    m_dim = OdDbAlignedDimension::createObject();
    m_dim->setDatabaseDefaults(m_pDb);
  }
  // Names the style record and adds it to the drawing's style table.
  void addStyle(const OdChar* name)
  {
    m_style->setName(name);
    OdDbSymbolTablePtr styles = m_pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    styles->add(m_style);
  }
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdSmartPtr<OdDbDimStyleTableRecord> m_style;
  OdSmartPtr<OdDbAlignedDimension> m_dim;
};

#endif
