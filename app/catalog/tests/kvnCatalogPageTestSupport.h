#ifndef KVN_CATALOG_PAGE_TEST_SUPPORT_H
#define KVN_CATALOG_PAGE_TEST_SUPPORT_H

// Reading what a property page wrote: its description, the names of its
// properties in order and the attributes of one of them in order.
#include "OdPropContext.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

inline QString pageXml(const std::function<bool(OdPropContext&)>& fill)
{
  OdPropContext::Buffer buffer(new OdString());
  {
    OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
    fill(root);
  }
  return buffer->toQString();
}

inline QStringList pageNames(const QString& xml)
{
  QStringList names;
  static const QRegularExpression name(QStringLiteral(" Name=\"([^\"]*)\""));
  for (auto it = name.globalMatch(xml); it.hasNext();)
    names << it.next().captured(1);
  return names;
}

// The attributes after Path and Name, in the order written.
inline std::vector<std::pair<QString, QString>> pageAttributes(const QString& xml, const QString& property)
{
  std::vector<std::pair<QString, QString>> found;
  for (const QString& line : xml.split(QLatin1Char('\n'))) {
    if (!line.contains(QStringLiteral(" Name=\"%1\"").arg(property)))
      continue;
    static const QRegularExpression attribute(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    for (auto it = attribute.globalMatch(line); it.hasNext();) {
      const auto m = it.next();
      if (m.captured(1) != QLatin1String("Path") && m.captured(1) != QLatin1String("Name"))
        found.emplace_back(m.captured(1), m.captured(2));
    }
    break;
  }
  return found;
}

inline QString pageValue(const QString& xml, const QString& property, const QString& attribute = "Value")
{
  for (const auto& a : pageAttributes(xml, property))
    if (a.first == attribute)
      return a.second;
  return QString();
}

#endif
