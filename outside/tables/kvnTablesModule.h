#ifndef KVN_TABLES_MODULE_H
#define KVN_TABLES_MODULE_H

// The tables module: registers kvnDbTable and publishes the tables service
// under "kvn.ITablesModule"; uninitApp undoes both in reverse order.
#include "kvnITablesModule.h"

#include "OdRxModule.h"

#include <QObject>

#include <memory>

class OdDbDatabase;

// The service. addTable files a table under "KVN_TABLES" in the named-objects
// dictionary of its drawing: the drawing that holds the table's creator id,
// else the console's current drawing. The dictionary key is the table's UUID
// (a fresh one when the UUID is empty, unusable as a key or taken).
class kvnTablesService : public QObject, public kvnITablesModule
{
  Q_OBJECT
  Q_INTERFACES(kvnITablesModule)

public:
  static constexpr const char* kDictionaryName = "KVN_TABLES";

  explicit kvnTablesService(QObject* parent = nullptr);

  // True when the table is database-resident afterwards (also when it was
  // already). False, with a message on the console (or the log), when there
  // is no drawing to put it in or the drawing refused it; the table is then
  // left as it was, owned by the caller alone.
  bool addTable(kvnDbTable* table) override;

  // The drawing addTable would use, or null.
  static OdDbDatabase* targetDatabase(const kvnDbTable* table);
};

class kvnTablesModule : public OdRxModule
{
public:
  kvnTablesModule();
  ~kvnTablesModule() override;

  void initApp() override;
  void uninitApp() override;

private:
  std::unique_ptr<kvnTablesService> m_pService;
};

#endif
