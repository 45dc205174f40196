#ifndef KVN_FAKE_CONSOLE_H
#define KVN_FAKE_CONSOLE_H

// A console service that records the run-now and queue calls it receives.
#include "IkvnConsole.h"

#include <QObject>

class kvnFakeConsole : public QObject, public IkvnConsole
{
  Q_OBJECT
  Q_INTERFACES(IkvnConsole)

public:
  enum Kind { None, Now, Queued };
  struct Call
  {
    Kind kind = None;
    QString text;
    bool echo = false;
    OdRxObject* db = nullptr;
    int timeStep = -1;
  };

  Call last;
  int calls = 0;
  QStringList history;  // every command text, in order
  QMap<QString, QString> commands;  // what commandTable answers
  OdVariant nowResult;
  OdString result;
  OdRxObject* lastSelectionDb = nullptr;
  int cancels = 0;
  QString printed;
  OdRxObject* current = nullptr;  // what currentDatabase answers
  OdDbSelectionSetPtr selection;  // what workingSelectionSet answers
  bool segmentLengths = false;    // what segmentLengthsEnabled answers
  bool prompts = true;            // what promptsEnabled answers
  int refreshes = 0;              // refreshDisplay calls

  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override
  {
    record(Now, command, echo, db, -1);
    return nowResult;
  }
  void queueCommand(const QString& command, bool echo, OdRxObject* db, int timeStep) override
  {
    record(Queued, command, echo, db, timeStep);
  }
  QString evaluateExpressions(const QString& text) override { return text; }
  QMap<QString, QString> commandTable() const override { return commands; }
  void setCommandResult(const OdString& text) override { result = text; }
  OdString storedCommandResult() const override { return result; }
  QString activeCommandName(OdRxObject*) const override { return QString(); }
  void cancelRunningCommand(OdRxObject*) override { ++cancels; }
  QString helpTopic(OdRxObject*) const override { return QString(); }
  QString commandState(const QString&, OdRxObject*) const override { return QString(); }
  OdUInt32 commandBusyState(OdRxObject*) const override { return 0; }
  bool databaseFlag(OdRxObject*) const override { return false; }
  bool hasTextInput(OdEdCommandContext*) const override { return true; }
  bool hasTextInputForDatabase(OdRxObject*) const override { return false; }
  bool hasMoreTextInput() const override { return false; }
  bool keywordPromptMode() const override { return false; }
  bool promptsEnabled() const override { return prompts; }
  void resetInput(OdRxObject*) override {}
  void commandAborted(OdRxObject*) override {}
  void promptChanged() override {}
  void beforePick(OdRxObject*) override {}
  void setHighlightEnabled(bool) override {}
  OdEdCommandContext* commandContext() override { return nullptr; }
  QObject* databaseObject(OdRxObject*, bool) override { return nullptr; }
  QObject* inputReceiver(int, OdRxObject*) override { return nullptr; }
  IkvnInputHelper* inputHelper() override { return nullptr; }
  QWidget* consoleWidget(OdRxObject*) override { return nullptr; }
  void handOverText(const QString&) override {}
  IkvnPendingPrompt pendingPrompt(OdRxObject*) const override { return IkvnPendingPrompt(); }
  void pushPick(const OdGePoint3d&) override {}
  void pushSelection(const OdDbObjectIdArray&, bool) override {}
  void pushHover(const OdGePoint3d&) override {}
  OdRxObject* currentDatabase() const override { return current; }
  void openDatabases(QList<OdDbDatabase*>&) const override {}
  void makeCurrent(OdRxObject*) override {}
  OdString databaseFilePath(OdRxObject*) const override { return OdString(); }
  bool isDatabaseModified(OdRxObject*) const override { return false; }
  void setDatabaseModified(OdRxObject*, bool) override {}
  OdDbObjectId newestEntity(OdRxObject*) const override { return OdDbObjectId(); }
  OdEdUserIO* messageSink() override { return nullptr; }
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return selection; }
  void clearSelection(OdRxObject*) override {}
  void setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet*) override { lastSelectionDb = db; }
  void refreshSelection(OdRxObject*) override {}
  bool commandTransformsObject(const OdDbObjectId&) const override { return false; }
  void showToolPanel(OdRxObject*, OdPropSource*, bool) override {}
  void removeToolPanel(OdRxObject*, OdPropSource*) override {}
  void refreshToolPanels() override {}
  void printLine(const OdString& text, int) override { printed = text.toQString(); }
  void refreshDisplay(OdRxObject*) override { ++refreshes; }
  void entitiesChanged(OdRxObject*) override {}
  void refreshGrips(OdRxObject*) override {}
  bool saveWithoutResults() const override { return false; }
  bool segmentLengthsEnabled(OdRxObject*) const override { return segmentLengths; }

private:
  void record(Kind kind, const QString& text, bool echo, OdRxObject* db, int timeStep)
  {
    last = Call{ kind, text, echo, db, timeStep };
    history.append(text);
    ++calls;
  }
};

#endif
