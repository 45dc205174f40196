#ifndef KVN_CUI_TEST_SUPPORT_H
#define KVN_CUI_TEST_SUPPORT_H

// What the customisation tests share: the warnings of the host services,
// fixture files and a group loaded from a text.
#include "OdDbHostAppServices.h"
#include "OdStaticRxObject.h"
#include "kvnCustomGroups.h"
#include "kvnTestApplication.h"

#include <QDir>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Records the warnings given while it lives.
class kvnCuiWarnings
{
public:
  kvnCuiWarnings()
  {
    m_previous = kvnTestApplication::instance()->hostServices;
    kvnTestApplication::instance()->hostServices = &m_services;
  }
  ~kvnCuiWarnings() { kvnTestApplication::instance()->hostServices = m_previous; }
  QStringList& texts() { return m_services.texts; }

private:
  class Services : public ExHostAppServices
  {
  public:
    QStringList texts;
    using OdDbBaseHostAppServices::warning;
    void warning(const char*, const OdString& message) override { texts << message.toQString(); }
  };
  OdStaticRxObject<Services> m_services;
  OdDbHostAppServices* m_previous = nullptr;
};

inline QString kvnCuiFixture(const char* name)
{
  return QStringLiteral(KVN_CUI_TEST_DATA "/") + QLatin1String(name);
}

inline QByteArray kvnCuiReadFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool kvnCuiWriteFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The skeleton every usable group document has, with the given content in
// its "MenuGroup" (macros go in "MacroGroup" Name="User", items in "MenuRoot").
inline QByteArray kvnCuiDocument(const QString& macros, const QString& roots, const QString& groupAttributes = QString())
{
  return QStringLiteral(
           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CustSection>\n<FileVersion MajorVersion=\"0\"/>\n"
           "<Header><CommonConfiguration/><WorkspaceRoot/></Header>\n"
           "<MenuGroup Name=\"TEST\"%3>\n<MacroGroup Name=\"User\">%1</MacroGroup>\n<MenuRoot>%2</MenuRoot>\n"
           "</MenuGroup>\n</CustSection>\n")
    .arg(macros, roots, groupAttributes)
    .toUtf8();
}

// A macro element with a name and a command.
inline QString kvnCuiMacro(const QString& uid, const QString& name, const QString& command,
                           const QString& extra = QString())
{
  return QStringLiteral("<MenuMacro UID=\"%1\"><Macro type=\"Any\"><Name>%2</Name><Command>%3</Command>%4</Macro>"
                        "</MenuMacro>")
    .arg(uid, name, command, extra);
}

// An element as text with its attributes sorted by name (the DOM keeps no
// attribute order) and its children in document order:
//   Tag(a="1" b="2")[Child()["text"]]
inline QString kvnCuiShape(const QDomNode& node)
{
  if (node.isText())
    return QLatin1Char('"') + node.nodeValue() + QLatin1Char('"');
  const QDomElement element = node.toElement();
  QStringList attributes;
  const QDomNamedNodeMap map = element.attributes();
  for (int i = 0; i < map.count(); ++i)
    attributes << map.item(i).nodeName() + QStringLiteral("=\"") + map.item(i).nodeValue() + QLatin1Char('"');
  attributes.sort();
  QString out = element.tagName() + QLatin1Char('(') + attributes.join(QLatin1Char(' ')) + QLatin1Char(')');
  QStringList children;
  for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
    children << kvnCuiShape(child);
  if (!children.isEmpty())
    out += QLatin1Char('[') + children.join(QLatin1Char(' ')) + QLatin1Char(']');
  return out;
}

// A folder of its own per test, with a group loaded from bytes.
class kvnCuiGroupTest : public ::testing::Test
{
protected:
  QString write(const QString& name, const QByteArray& bytes)
  {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(kvnCuiWriteFile(path, bytes));
    return path;
  }
  std::unique_ptr<kvnCustomGroup> load(const QByteArray& bytes, const QString& name = QStringLiteral("test.cui"))
  {
    return std::unique_ptr<kvnCustomGroup>(new kvnCustomGroup(write(name, bytes), true));
  }
  QString folder() const { return m_dir.path(); }

  QTemporaryDir m_dir;
  kvnCuiWarnings m_warnings;
};

#endif
