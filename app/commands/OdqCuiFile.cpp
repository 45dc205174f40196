#include "OdqCuiFile.h"

#include "kvnXmlLimits.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

namespace {
QString tr(const char* text)
{
  return QCoreApplication::translate("OdqCuiFile", text);
}
} // namespace

bool odqReadCuiGroupName(const QByteArray& content, QString& groupName, QString& error)
{
  groupName.clear();
  int line = 0, column = 0;
  if (!kvnCheckXmlLimits(content, error, &line, &column)) {
    error = tr("%1 (line %2)").arg(error).arg(line);
    return false;
  }
  QXmlStreamReader reader(content);
  if (!reader.readNextStartElement() || reader.name() != QLatin1String("CustSection")) {
    error = tr("the root element is not \"CustSection\"");
    return false;
  }
  // Menu groups are children of the root.
  while (reader.readNextStartElement()) {
    if (reader.name() == QLatin1String("MenuGroup")) {
      const QString name = reader.attributes().value(QLatin1String("Name")).toString().trimmed();
      if (!name.isEmpty()) {
        groupName = name;
        return true;
      }
    }
    reader.skipCurrentElement();
  }
  error = tr("the file holds no named menu group");
  return false;
}

bool odqReadCuiGroupNameFromFile(const QString& path, QString& groupName, QString& error)
{
  QFile file(path);
  if (file.size() > kKvnXmlMaxBytes) {
    error = tr("the XML file is larger than %1 MB").arg(kKvnXmlMaxBytes >> 20);
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  return odqReadCuiGroupName(file.read(kKvnXmlMaxBytes + 1), groupName, error);
}
