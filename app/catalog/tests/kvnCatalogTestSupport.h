/*
 * Gives a catalog test a library folder of its own and points the setting Tavisto/Contents at it
 * while the test runs. SetUp makes the folder and stores the setting, the file helpers resolve
 * relative paths against the same root, and TearDown removes the setting. A fixture with its own
 * SetUp must call this one first, because root is empty until then.
 */
#ifndef KVN_CATALOG_TEST_SUPPORT_H
#define KVN_CATALOG_TEST_SUPPORT_H

// A content library in a temporary folder, made the content root for the
// test, and the small file helpers the catalog tests share.
#include "kvnTestApplication.h"
#include "IkvnAppSettings.h"
#include "kvnImageChecks.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ostream>

// GoogleTest finds this by overload lookup, so a failed comparison prints the text of a QString.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A small green picture as JPEG bytes.
inline QByteArray greenJpeg() { return kvn::testing::encodedPicture(Qt::green, QSize(16, 8), "JPG"); }

class CatalogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    // A sub-folder, so that a test can also put files beside the library, outside its root but
    // still inside the temporary folder.
    root = dir.path() + QStringLiteral("/library");
    QDir().mkpath(root);
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), root);
  }
  void TearDown() override { kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents")); }

  // path relative to the root unless absolute.
  QString at(const QString& path) const { return QDir::isAbsolutePath(path) ? path : root + QLatin1Char('/') + path; }
  // Makes missing parent folders, replaces an existing file and returns the full path.
  QString touch(const QString& path, const QByteArray& bytes = "x") const
  {
    const QString full = at(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
    file.write(bytes);
    return full;
  }
  // The suffix of path picks the file format.
  QString picture(const QString& path, const QSize& size = QSize(40, 20), QColor colour = Qt::red) const
  {
    const QString full = at(path);
    QDir().mkpath(QFileInfo(full).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(full)) << full.toStdString();
    return full;
  }
  QString json(const QString& path, const QJsonDocument& document) const
  {
    return touch(path, document.toJson(QJsonDocument::Indented));
  }
  // python3's json module reads the file (true without python3).
  static bool pythonReadsJson(const QString& path)
  {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
      return true;
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QStringLiteral("import json,sys; json.load(open(sys.argv[1]))"), path});
    // A failed start, 30 seconds without an end, a crash and a non-zero exit code count as
    // unreadable.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }

  QTemporaryDir dir;
  QString root;
};

#endif
