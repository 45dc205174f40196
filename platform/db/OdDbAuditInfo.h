#ifndef OD_DB_AUDIT_INFO_H
#define OD_DB_AUDIT_INFO_H

// What an audit of a database found: each error is reported as a message
// record (name, value, validation, default value) through the host services'
// auditPrintReport, then counted.
//
//   OdDbAuditInfo info;
//   info.setFixErrors(true);
//   pDb->auditDatabase(&info);     // info.numErrors(), info.numFixes()
#include "OdString.h"

class OdDbHostAppServices;

class OdDbAuditInfo
{
public:
  enum PrintDest
  {
    kSilent = 0,
    kCmdLine = 1,
    kFile = 2,
    kBoth = 3
  };

  // The last message record.
  struct MsgInfo
  {
    OdString strName;
    OdString strValue;
    OdString strValidation;
    OdString strDefaultValue;
    bool bIsError = false;
  };

  OdDbAuditInfo() = default;
  virtual ~OdDbAuditInfo() = default;

  bool fixErrors() const { return m_fixErrors; }
  void setFixErrors(bool fix) { m_fixErrors = fix; }
  int numErrors() const { return m_numErrors; }
  int numFixes() const { return m_numFixes; }
  void errorsFound(int count) { m_numErrors += count; }
  void errorsFixed(int count) { m_numFixes += count; }

  PrintDest getPrintDest() const { return m_printDest; }
  void setPrintDest(PrintDest dest) { m_printDest = dest; }

  // The services that print the report; null: nothing is printed.
  void setHostAppServices(OdDbHostAppServices* pServices) { m_pServices = pServices; }
  OdDbHostAppServices* hostAppServices() const { return m_pServices; }

  const MsgInfo& getLastInfo() const { return m_last; }
  void setLastInfo(const MsgInfo& info) { m_last = info; }

  // An error: the record is kept, printed, then counted.
  virtual void printError(const OdString& name, const OdString& value, const OdString& validation,
                          const OdString& defaultValue);
  // A message that is no error.
  virtual void printInfo(const OdString& text);

private:
  bool m_fixErrors = false;
  int m_numErrors = 0;
  int m_numFixes = 0;
  PrintDest m_printDest = kCmdLine;
  OdDbHostAppServices* m_pServices = nullptr;
  MsgInfo m_last;
};

class OdDbDatabase;
// The audit of auditDatabase: every entity of every block must name an
// existing layer; with fixErrors a missing layer becomes layer "0".
void odDbAuditEntities(OdDbDatabase* pDb, OdDbAuditInfo* pInfo);

#endif
