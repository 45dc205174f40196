#ifndef KVN_FENCE_RECORD_PAGE_FIXTURE_H
#define KVN_FENCE_RECORD_PAGE_FIXTURE_H
// The page of one fence record (the fence's parameters or a gate) as the
// property XML, and a table of records with the names each page shows and
// hides.
#include "kvnFenceTestFixture.h"

#include "OdPropBase.h"
#include "OdPropContext.h"

#include <QString>

#include <functional>
#include <vector>

template <class Record>
class kvnFenceRecordPageSource : public OdPropBase
{
public:
  Record record;
  OdDbDatabase* db = nullptr;
  bool getPropertyValues(OdPropContext& root) const override { return record.getPropertyValues(db, root); }
  void addRef() override {}
  void release() override {}
};

template <class Record>
class kvnFenceRecordPageTest : public FenceFixture
{
protected:
  // keyPrefix opens every key of the record's page ("##0FENCE").
  explicit kvnFenceRecordPageTest(const char* keyPrefix) : m_keyPrefix(keyPrefix) {}

  // The page of a defaulted record after the change.
  QString pageOf(const std::function<void(Record&)>& change)
  {
    kvnFenceRecordPageSource<Record> source;
    source.db = m_pDb;
    source.setDatabase(m_pDb);
    source.record.setDefaults(m_pDb);
    change(source.record);
    OdString xml;
    EXPECT_TRUE(source.getPropertyValuesXml(xml));
    return xml.toQString();
  }
  bool shows(const QString& xml, const char* name) const
  {
    return xml.contains(QLatin1Char('"') + QLatin1String(m_keyPrefix) + QLatin1String(name) + QLatin1Char('"'));
  }

  // The Path attribute of the page's property of the name; empty when not shown.
  QString pathOf(const QString& xml, const char* name) const
  {
    const QString named = QStringLiteral("Name=\"") + QLatin1String(m_keyPrefix) + QLatin1String(name) + QLatin1Char('"');
    for (const QString& line : xml.split(QLatin1Char('\n')))
      if (line.contains(named))
      {
        const QString key = QStringLiteral("Path=\"");
        const int from = line.indexOf(key) + key.size();
        return line.mid(from, line.indexOf(QLatin1Char('"'), from) - from);
      }
    return QString();
  }

  struct BranchCase
  {
    const char* name;
    std::function<void(Record&)> change;
    std::vector<const char*> shown, hidden;
  };
  // Each changed record's page shows its shown names and none of its hidden.
  void expectBranches(std::initializer_list<BranchCase> cases)
  {
    for (const BranchCase& c : cases)
    {
      SCOPED_TRACE(c.name);
      const QString xml = pageOf(c.change);
      for (const char* name : c.shown)
        EXPECT_TRUE(shows(xml, name)) << name;
      for (const char* name : c.hidden)
        EXPECT_FALSE(shows(xml, name)) << name;
    }
  }

private:
  const char* m_keyPrefix;
};

#endif
