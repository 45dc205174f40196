#ifndef KVN_LOG_ELAPSED_H
#define KVN_LOG_ELAPSED_H

// The build timing line every build of the module prints on the console:
// "Wall time = 1s 23cent.  ms :1234" for the text "Wall" and 1234 ms.
#include <QString>
#include <QStringList>

QString formatElapsed(const QString& text, int ms);
// Prints formatElapsed on the console's message output; the log without a console.
void logElapsed(const QString& text, int ms);
// How many of the lines are timing lines of the text: the builds of a kind
// ("Hedge") a console's history tells of.
int countElapsed(const QStringList& lines, const QString& text);

#endif
