#ifndef KVN_IMPORT_COMMAND_TEST_SUPPORT_H
#define KVN_IMPORT_COMMAND_TEST_SUPPORT_H

// The "import" command as a user types it, with a real reader behind it: the
// importer running (kvnImporterModuleTest), a project at
// <temp>/garden with its Objects folder, a material service, and an empty
// metric import template.
#include "ImportOptionsDialog.h"
#include "kvnImporterModuleTest.h"
#include "kvnImporterTestSupport.h"

#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnModuleTest.h"

#include "OdDbBlockTableRecord.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class kvnImportCommandTest : public kvnImporterModuleTest
{
protected:
  // The name the editor starts under.
  virtual const OdChar* programName() const = 0;

  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startImporter(programName()));
    app()->identifyEveryDrawing = true;
    m_root = m_dir.filePath(QStringLiteral("garden"));
    QDir().mkpath(m_root + QStringLiteral("/Objects"));
    m_projects.reset(new kvnFakeProjectManager(m_root));
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    QDir().mkpath(m_root + QStringLiteral("/Templates"));
    OdDbDatabasePtr pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    pDb->writeFile(OdString::fromQString(m_root + QStringLiteral("/Templates/import.dwt")));
  }
  void TearDown() override
  {
    dropPendingAnswers();
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    app()->hostServices = nullptr;
    app()->identifyEveryDrawing = false;
    app()->drawingIdentities.clear();
    m_console = nullptr;
    stopPlatform();
  }

  // "import" of the files (of one folder) with the options dialog answered
  // "Ok" after the edit.
  void typeImport(const QStringList& files, std::function<void(ImportOptionsDialog*)> edit = nullptr)
  {
    answerNextModal<QFileDialog>([files](QFileDialog* dialog) {
      // The dialog leaves its name field as it is while the field has the
      // focus, which it gets once the window is active: the focus goes first.
      if (QWidget* focused = dialog->focusWidget())
        focused->clearFocus();
      dialog->setDirectory(QFileInfo(files.first()).absolutePath());
      QStringList quoted;
      for (const QString& f : files)
        quoted << QLatin1Char('"') + QFileInfo(f).fileName() + QLatin1Char('"');
      dialog->selectFile(files.size() == 1 ? QFileInfo(files.first()).fileName() : quoted.join(QLatin1Char(' ')));
      static_cast<QDialog*>(dialog)->accept();
    });
    answerNextModal<ImportOptionsDialog>([edit](ImportOptionsDialog* dialog) {
      if (edit)
        edit(dialog);
      for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Ok"))
          b->click();
    });
    m_console->clearHistory();
    m_console->executeCommand(QStringLiteral("import"));
  }
  void typeImport(const QString& file, std::function<void(ImportOptionsDialog*)> edit = nullptr)
  {
    typeImport(QStringList{file}, std::move(edit));
  }
  QString printed() const { return m_console->history().join(QLatin1Char('\n')); }
  // The entities of the kind in the block.
  static int count(const OdDbObjectId& block, OdRxClass* kind)
  {
    int n = 0;
    OdDbBlockTableRecordPtr record = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      if (it->objectId().safeOpenObject()->isKindOf(kind))
        ++n;
    return n;
  }

  QTemporaryDir m_dir;
  QString m_root;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  kvnFakeMaterialService m_materials;
};

#endif
