#ifndef KVN_APP_HOST_TEST_SUPPORT_H
#define KVN_APP_HOST_TEST_SUPPORT_H

// A running platform on the program's host services, with a program folder,
// a drawing folder and a console that records its lines.
#include "OdqHostBoxes.h"
#include "OdqPropertyDialog.h"
#include "OdqServices.h"

#include "kvnFakeConsole.h"
#include "kvnTestSupport.h"

#include "OdDbDatabase.h"
#include "OdRxDynamicLinker.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class kvnLineConsole : public kvnFakeConsole
{
public:
  QStringList lines;
  void printLine(const OdString& text, int destination) override
  {
    kvnFakeConsole::printLine(text, destination);
    lines.append(text.toQString());
  }
};

class HostTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_appFolder = folder(QStringLiteral("program"));
    OdqServices::resetModuleSearchContext();
    OdqServices::resetValidatorReport();
    OdqServices::setModuleSearchContext(m_appFolder, arguments());
    odqClearHeadlessBoxes();
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    m_console = std::make_unique<kvnLineConsole>();
    IkvnServices::instance()->registerService(QStringLiteral("kvn.IConsole"), m_console.get());
    m_services.initializePlatform();
    ASSERT_TRUE(m_services.isInitialized());
  }

  void TearDown() override
  {
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    m_services.shutdown();
    IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IConsole"), m_console.get());
    m_console.reset();
    OdqServices::resetModuleSearchContext();
  }

  // The command line the services read "/s" folders from.
  virtual QStringList arguments() const { return {QStringLiteral("QuillonOrbis")}; }

  QString folder(const QString& relative) const
  {
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(path);
    return QDir::cleanPath(path);
  }
  QString touch(const QString& path) const
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return QFileInfo(path).absoluteFilePath();
  }
  // A built module copied under another name into a folder.
  QString copyModule(const QString& module, const QString& folderPath, const QString& fileName) const
  {
    const QString target = QDir(folderPath).filePath(fileName);
    QFile::remove(target);
    QFile::copy(QDir(kvn::testing::binDir()).filePath(module), target);
    return target;
  }

  // A saved drawing in folder "drawings"; the database stays open.
  OdDbDatabasePtr savedDrawing(const QString& name)
  {
    OdDbDatabasePtr pDb = m_services.createDatabase(true, OdDb::kMetric);
    pDb->writeFile(OdString::fromQString(QDir(folder(QStringLiteral("drawings"))).filePath(name)));
    return pDb;
  }

  QTemporaryDir m_dir;
  QString m_appFolder;
  OdStaticRxObject<OdqServices> m_services;
  std::unique_ptr<kvnLineConsole> m_console;
};

// Answers the password prompt with the given texts in turn; a null text cancels.
inline void scriptPasswords(std::shared_ptr<QStringList> answers, std::shared_ptr<int> asked)
{
  OdqPropertyDialog::setHeadlessHandler([answers, asked](OdqPropertyDialog* dialog) {
    ++*asked;
    if (answers->isEmpty())
      return 0;
    const QString answer = answers->takeFirst();
    if (answer.isNull())
      return 0;
    QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("password"));
    if (!edit || edit->echoMode() != QLineEdit::Password)
      return 0;
    edit->setText(answer);
    return 1;
  });
}

#endif
