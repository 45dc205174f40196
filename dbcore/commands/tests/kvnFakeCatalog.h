#ifndef KVN_FAKE_CATALOG_H
#define KVN_FAKE_CATALOG_H
// A console whose "setob" leaves a chosen catalog item as the command result,
// and a content library folder for the catalog's relative items.
#include "kvnFakeConsole.h"

#include "IkvnPhysicsMaterialsModule.h"

#include <QObject>
#include <QStringList>

class kvnFakeCatalogConsole : public kvnFakeConsole
{
public:
  QString chosenItem;    // what "setob" answers
  QStringList commands;  // every command text run now, in order

  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override
  {
    commands << command;
    if (command.startsWith(QLatin1String("setob")))
      result = OdString::fromQString(chosenItem);
    return kvnFakeConsole::runCommandNow(command, echo, db);
  }
};

class kvnFakeContentLibrary : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  QString folder;
  bool convertXMLMaterial2Json(const QString&, OdDbDatabase*, const OdDbObjectId&) override { return false; }
  QString libraryContentsPath() const override { return folder; }
};

#endif
