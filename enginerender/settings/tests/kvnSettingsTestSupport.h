#ifndef KVN_SETTINGS_TEST_SUPPORT_H
#define KVN_SETTINGS_TEST_SUPPORT_H

// What the render settings tests share: an engine service that keeps the
// settings in a map and records every store and production call, and the
// rows of a written page read back from its description.
#include "kvnRenderSettingsCatalogue.h"

#include "IkvnEngineRender.h"
#include "OdDbHostAppServices.h"
#include "OdPropBase.h"

#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <ostream>
#include <stdexcept>

// How the assertions print a text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

class kvnRecordingEngineService : public QObject, public IkvnEngineRender
{
  Q_OBJECT
  Q_INTERFACES(IkvnEngineRender)

public:
  struct Store
  {
    QString key;
    QVariant value;
    bool apply;
    bool save;
  };
  QMap<QString, QVariant> settings;
  QVector<Store> stores;
  QStringList calls;  // "production p a v t", "apply", "export <file> <w>x<h>"
  int reads = 0;
  bool producing = false, animation = false, preview = false, pathTracer = false;
  // The export: writes the picture (or not), answers, or throws.
  std::function<bool(const QString& file, QSize size)> onExport;

  QString assetsLibraryPath() override { return QString(); }
  void setSceneSettings(const QString& key, const QVariant& value, bool apply, bool save) override
  {
    stores.append({key, value, apply, save});
    settings.insert(key, value);
  }
  QVariant getSceneSettings(const QString& key, QVariant defaultValue) override
  {
    ++reads;
    return settings.value(key, defaultValue);
  }
  bool isProducing(bool& a, bool& p, bool& t) const override
  {
    a = animation;
    p = preview;
    t = pathTracer;
    return producing;
  }
  void setProductionMode(bool p, bool a, bool v, bool t) override
  {
    calls.append(QStringLiteral("production %1 %2 %3 %4").arg(int(p)).arg(int(a)).arg(int(v)).arg(int(t)));
  }
  void applyCurrentSceneSettings() override { calls.append(QStringLiteral("apply")); }
  bool exportImage(const QString& file, QSize size, int) override
  {
    calls.append(QStringLiteral("export %1 %2x%3").arg(file).arg(size.width()).arg(size.height()));
    return onExport ? onExport(file, size) : false;
  }
};

// A host whose save dialog answers what the test says, recording each question.
class kvnAnsweringHost : public ExHostAppServices
{
public:
  QString answer;
  QStringList questions;
  OdString fileDialog(int flags, const OdString& caption, const OdString& extension, const OdString& name,
                      const OdString& filter) override
  {
    questions.append(QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(flags)
                         .arg(caption.toQString(), extension.toQString(), name.toQString(), filter.toQString()));
    return OdString::fromQString(answer);
  }
};

// One element of a written description.
struct kvnPageRow
{
  QMap<QString, QString> attributes;
  QString path() const { return attributes.value(QStringLiteral("Path")); }
  QString name() const { return attributes.value(QStringLiteral("Name")); }
  QString operator[](const char* name) const { return attributes.value(QString::fromLatin1(name)); }
  bool has(const char* name) const { return attributes.contains(QString::fromLatin1(name)); }
};

// The elements of a description in order, their values unescaped.
inline QVector<kvnPageRow> kvnReadPage(const QString& description)
{
  QVector<kvnPageRow> page;
  static const QRegularExpression attribute(QStringLiteral("(\\w+)=\"([^\"]*)\""));
  for (const QString& line : description.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
  {
    kvnPageRow row;
    auto it = attribute.globalMatch(line);
    while (it.hasNext())
    {
      const auto m = it.next();
      QString value = m.captured(2);
      value.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
          .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
          .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
          .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
          .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
      row.attributes.insert(m.captured(1), value);
    }
    page.append(row);
  }
  return page;
}

// The description a source writes.
inline QString kvnDescribe(OdPropBase* source)
{
  OdString xml;
  source->getPropertyValuesXml(xml);
  return xml.toQString();
}

#endif
