#ifndef KVN_FILL_PAGES_FIXTURE_H
#define KVN_FILL_PAGES_FIXTURE_H

// The fills' pages through the property services, a content library whose
// items name blocks of the drawing, and "setob" answering a preset path.
#include "kvnFillTestFixture.h"
#include "kvnTestContentLibrary.h"
#include "kvnTestSetob.h"

#include "OdDbObjectIterator.h"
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
    m_library.install();
    m_setob.takesScriptLine = true;
    odedRegCmds()->addCommand(&m_setob);
  }
  void TearDown() override
  {
    odedRegCmds()->removeCmd(OD_T("test"), OD_T("setob"));
    m_library.remove();
    FillTest::TearDown();
  }

  // The page sources of the class for the object, in registration order.
  static std::vector<OdPropBasePtr> sources(const OdDbObjectId& id, const char* className)
  {
    return propServices()->createSources(id, OdString(className));
  }
  // The source of the page id among the class's sources for the object; null for none.
  template <class Page>
  static OdPropBasePtr pageOf(const OdDbObjectId& id, const char* className, int pageId)
  {
    for (const OdPropBasePtr& s : sources(id, className))
      if (static_cast<Page*>(s.get())->getPageId() == pageId)
        return s;
    return OdPropBasePtr();
  }
  // The edit as the panel makes it: the action goes in (5 without one) and comes back.
  static bool set(const OdPropBasePtr& source, const char* path, const char* value, int* action = nullptr)
  {
    OdPropSource::Action_t a = OdPropSource::Action_t(action ? *action : 5);
    const bool done = source->setPropertyValue(OdString(path), OdString(value), a);
    if (action)
      *action = int(a);
    return done;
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

  // The fills of the class in model space of the drawing (the test's without one).
  template <class Fill>
  std::vector<OdSmartPtr<Fill>> fillsOf(OdDbDatabase* pDb = nullptr)
  {
    return kvnModelSpaceOf<Fill>(pDb ? pDb : m_pDb.get());
  }
  // A panel edit: whether it is taken and the action it leaves, asked with action 5.
  struct PanelEdit
  {
    const char* path;
    const char* value;
    bool done;
    int action;
  };
  template <class Source>
  static void expectPanelEdits(Source* source, std::initializer_list<PanelEdit> edits)
  {
    for (const PanelEdit& k : edits)
    {
      SCOPED_TRACE(k.path);
      OdPropSource::Action_t a = OdPropSource::Action_t(5);
      EXPECT_EQ(source->setPropertyValue(OdString(k.path), OdString(k.value), a), k.done);
      EXPECT_EQ(int(a), k.action);
    }
  }

  // A library item ("Objects/Plants/<name>.kvnObj") that brings the drawing's block of the name.
  static QString libraryItem(const char* name) { return QStringLiteral("Objects/Plants/%1.kvnObj").arg(name); }

  kvnTestContentLibrary m_library;
  OdStaticRxObject<kvnTestSetob> m_setob;
};

#endif
