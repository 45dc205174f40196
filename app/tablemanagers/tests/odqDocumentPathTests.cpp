// The document a typed name means, with and without a project.
#include "odqDocumentPath.h"
#include "kvnFakeProjectManager.h"
#include "kvnTableManagersTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void touch(const QString& path)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\\rtf1 plan}");
}

QString resolved(const QString& text) { return resolveDocumentPath(OdString::fromQString(text)).toQString(); }

class DocumentPathTest : public kvnTableManagersTest
{
protected:
  void SetUp() override
  {
    kvnTableManagersTest::SetUp();
    ASSERT_TRUE(m_project.isValid() && m_elsewhere.isValid());
    m_projects.m_root = m_project.path();
    ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects));
  }
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
    kvnTableManagersTest::TearDown();
  }
  QString inProject(const char* path) const { return QDir(m_project.path()).filePath(QLatin1String(path)); }
  QTemporaryDir m_project, m_elsewhere;
  kvnFakeProjectManager m_projects;
};

TEST_F(DocumentPathTest, ATypedNameIsFoundWhereTheUserMeantIt)
{
  const QString typed = QDir(m_elsewhere.path()).filePath(QStringLiteral("notes.txt"));
  touch(typed);
  touch(inProject("Docs/plan.rtf"));
  touch(inProject("Docs/site/survey.pdf"));
  touch(inProject("A/twice.doc"));
  touch(inProject("A/plan.rtf"));  // found first by a walk: the typed relative path wins
  touch(inProject("B/twice.doc"));
  // A bare name is first a path from the current folder: the test runs away from the program's.
  const QString current = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(m_elsewhere.path()));
  const QString program = QStringLiteral("kvntest-%1.html").arg(QCoreApplication::applicationPid());
  const QString programFile = QDir(QCoreApplication::applicationDirPath()).filePath(program);
  touch(programFile);
  const struct
  {
    QString text;
    QString expected;
  } cases[] = {
    {typed, typed},
    {QStringLiteral("Docs/plan.rtf"), inProject("Docs/plan.rtf")},
    {QStringLiteral("survey.pdf"), inProject("Docs/site/survey.pdf")},
    {QStringLiteral("twice.doc"), inProject("A/twice.doc")},
    {program, QFileInfo(programFile).absoluteFilePath()},
    {QStringLiteral("..."), QStringLiteral("...")},
    {QString(), QString()},
    {QStringLiteral("nowhere.rtf"), QStringLiteral("nowhere.rtf")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolved(c.text), c.expected) << c.text.toStdString();

  // A link loop inside the project is not walked.
  ASSERT_TRUE(QFile::link(m_project.path(), inProject("Docs/loop")));
  EXPECT_EQ(resolved(QStringLiteral("survey.pdf")), inProject("Docs/site/survey.pdf"));

  // Without a project: the typed path and the program folder only.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
  EXPECT_EQ(resolved(QStringLiteral("survey.pdf")), QStringLiteral("survey.pdf"));
  EXPECT_EQ(resolved(program), QFileInfo(programFile).absoluteFilePath());
  ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects));
  QFile::remove(programFile);
  QDir::setCurrent(current);
}

} // namespace
