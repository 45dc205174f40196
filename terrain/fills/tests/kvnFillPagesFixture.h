#ifndef KVN_FILL_PAGES_FIXTURE_H
#define KVN_FILL_PAGES_FIXTURE_H

// The fills' pages through the property services, a content library whose
// items name blocks of the drawing, and "setob" answering a preset path.
#include "kvnFakeMaterialService.h"
#include "kvnFillTestFixture.h"
#include "kvnTestSetob.h"

#include "OdEdCommandStack.h"
#include "OdStaticRxObject.h"
#include "OdPropServicesImpl.h"

#include <QMap>
#include <QRegularExpression>

class FillPagesTest : public FillTest
{
protected:
  void SetUp() override
  {
    FillTest::SetUp();
    m_library.library = m_libraryDir.path();
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_library);
    odedRegCmds()->addCommand(&m_setob);
  }
  void TearDown() override
  {
    odedRegCmds()->removeCmd(OD_T("test"), OD_T("setob"));
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_library);
    FillTest::TearDown();
  }

  // The page sources of the class for the object, in registration order.
  static std::vector<OdPropBasePtr> sources(const OdDbObjectId& id, const char* className)
  {
    return propServices()->createSources(id, OdString(className));
  }
  static QString xmlOf(const OdPropBasePtr& source)
  {
    OdString xml;
    if (!source->getPropertyValuesXml(xml))
      return QString();
    return xml.toQString();
  }
  // The attributes of the element whose Path and Name are given.
  static QMap<QString, QString> element(const QString& xml, const QString& path, const QString& name)
  {
    QMap<QString, QString> found;
    for (const QString& line : xml.split(QStringLiteral("\r\n")))
    {
      if (!line.contains(QStringLiteral("Path=\"%1\" Name=\"%2\"").arg(path, name)))
        continue;
      static const QRegularExpression attribute(QStringLiteral("(\\w+)=\"([^\"]*)\""));
      for (auto it = attribute.globalMatch(line); it.hasNext();)
      {
        const auto m = it.next();
        found.insert(m.captured(1), m.captured(2));
      }
      break;
    }
    return found;
  }
  // Names of the elements directly under the path, in order.
  static QStringList namesUnder(const QString& xml, const QString& path)
  {
    QStringList names;
    const QRegularExpression row(QStringLiteral("Path=\"%1\" Name=\"([^\"]*)\"").arg(QRegularExpression::escape(path)));
    for (auto it = row.globalMatch(xml); it.hasNext();)
      names << it.next().captured(1);
    return names;
  }

  // A library item ("Objects/Plants/<name>.kvnObj") that brings the drawing's block of the name.
  static QString libraryItem(const char* name) { return QStringLiteral("Objects/Plants/%1.kvnObj").arg(name); }

  QTemporaryDir m_libraryDir;
  kvnFakeMaterialService m_library;
  OdStaticRxObject<kvnTestSetob> m_setob;
};

#endif
