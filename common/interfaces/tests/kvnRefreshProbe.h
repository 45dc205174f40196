#ifndef KVN_REFRESH_PROBE_H
#define KVN_REFRESH_PROBE_H

// Records the refresh topics and data it receives as a subscriber, in order.
#include <QObject>
#include <QStringList>

class kvnRefreshProbe : public QObject
{
  Q_OBJECT

public:
  QStringList topics;
  QStringList data;

public slots:
  void refresh(const QString& topic, const QString& text)
  {
    topics.append(topic);
    data.append(text);
  }
};

#endif
