#ifndef KVN_CONSOLE_DOCUMENT_H
#define KVN_CONSOLE_DOCUMENT_H

// One open drawing of the console: the drawing (held), its file, the
// modified mark, its working selection, tool panels and command context.
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>

class kvnConsoleService;
class kvnConsoleDocument;

// The context commands run in: the drawing, the console's user input and the
// keyed data that outlives single commands.
class kvnConsoleCommandContext : public OdDbCommandContext, public IkvnCommandContext
{
public:
  static OdSmartPtr<kvnConsoleCommandContext> createObject(kvnConsoleService* pConsole, OdRxObject* pDb);

  OdEdUserIO* userIO() override { return m_pIO.get(); }
  OdRxObject* baseDatabase() override { return m_pDb.get(); }
  void setArbitraryData(const OdString& key, OdRxObject* pData) override;
  OdRxObjectPtr arbitraryData(const OdString& key) const override;

  IkvnCommandInput* commandInput() override;
  void storeCommandResult(const OdVariant& result) override;

protected:
  kvnConsoleCommandContext() = default;

private:
  kvnConsoleService* m_pConsole = nullptr;
  OdEdUserIOPtr m_pIO;
  OdRxObjectPtr m_pDb;
  std::map<OdString, OdRxObjectPtr> m_data;
};
typedef OdSmartPtr<kvnConsoleCommandContext> kvnConsoleCommandContextPtr;

// The per-drawing object callers reach by databaseObject(); queued calls for
// the drawing are posted to it.
class kvnConsoleDocumentObject : public QObject
{
  Q_OBJECT

public:
  kvnConsoleDocumentObject(kvnConsoleService* console, OdDbDatabase* db);

public slots:
  // Starts polar input on the command line ("@distance<angle").
  void inputAngleAndDistance();

private:
  kvnConsoleService* m_console;
  OdDbDatabase* m_db;
};

class kvnConsoleDocument
{
public:
  kvnConsoleDocument(kvnConsoleService* console, OdDbDatabase* db, const QString& path);
  ~kvnConsoleDocument();
  kvnConsoleDocument(const kvnConsoleDocument&) = delete;
  kvnConsoleDocument& operator=(const kvnConsoleDocument&) = delete;

  OdDbDatabase* database() const { return m_db.get(); }
  QString path;
  int untitledNumber = 0;

  // Changes since the last new, open or save, as the drawing's reactor saw
  // them; a mark set by setDatabaseModified wins until the next change.
  bool isModified() const;
  void setModified(bool modified);
  void markSaved();
  void noteChange();

  OdDbObjectId newestEntity() const;
  void noteAppended(const OdDbObjectId& id) { m_newest = id; }

  // A member of the working selection erased (or its append undone) marks
  // the selection for dropErasedSelected.
  void noteGone(const OdDbObjectId& id);
  // Drops the erased members of the working selection in one pass, when one
  // was marked or always; whether any went.
  bool dropErasedSelected(bool always = false);

  OdDbSelectionSetPtr selection;
  QList<OdPropSource*> panels;
  kvnConsoleCommandContextPtr context;
  QPointer<kvnConsoleDocumentObject> object;

private:
  OdDbDatabasePtr m_db;
  OdDbDatabaseReactorPtr m_reactor;
  OdDbObjectId m_newest;
  bool m_selectionLost = false;
  bool m_dirty = false;
  bool m_markedClean = false;
};

#endif
