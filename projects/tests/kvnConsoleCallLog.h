#ifndef KVN_CONSOLE_CALL_LOG_H
#define KVN_CONSOLE_CALL_LOG_H

// The console's command texts as its call journal recorded them, for tests:
// "queue: text" and "now: text", and "close all" for the view system's
// closeAllDocuments. The journal is on from construction to destruction.
#include "kvnCallJournal.h"
#include "kvnTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

class kvnConsoleCallLog
{
public:
  explicit kvnConsoleCallLog(const QString& path) : m_journal(path), m_path(path) {}

  // The calls since the last time asked.
  QStringList calls()
  {
    QStringList found;
    const QList<QByteArray> lines = QFile::exists(m_path) ? kvn::testing::readFile(m_path).split('\n')
                                                          : QList<QByteArray>();
    for (int i = m_read; i < lines.size(); ++i)
    {
      const QJsonObject line = QJsonDocument::fromJson(lines[i]).object();
      const QString call = line.value(QStringLiteral("call")).toString();
      const QString command = line.value(QStringLiteral("args")).toObject().value(QStringLiteral("command")).toString();
      if (call == QLatin1String("queueCommand"))
        found << QStringLiteral("queue: ") + command;
      else if (call == QLatin1String("runCommandNow"))
        found << QStringLiteral("now: ") + command;
      else if (call.endsWith(QLatin1String("closeAllDocuments")))
        found << QStringLiteral("close all");
    }
    m_read = qMax(0, lines.size() - 1);
    return found;
  }

private:
  kvnCallJournal::ScopedFile m_journal;
  QString m_path;
  int m_read = 0;
};

#endif
