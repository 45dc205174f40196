#ifndef KVN_XML_LIMITS_H
#define KVN_XML_LIMITS_H

// The limits of the XML files the program reads from outside (settings,
// materials): a document model of a file nested thousands of levels deep
// takes minutes to load and overflows the stack when it is saved or freed,
// so such a file is refused before it is parsed into one. Badly encoded
// content is refused here too, so that what loads can be saved and loaded
// again.
//
//   QString error; int line = 0, column = 0;
//   if (!kvnCheckXmlLimits(bytes, error, &line, &column)) ... refuse with error at line, column
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QXmlStreamReader>

const int kKvnXmlMaxDepth = 256;
const int kKvnXmlMaxBytes = 64 * 1024 * 1024;

inline bool kvnCheckXmlLimits(const QByteArray& xml, QString& error, int* pLine = nullptr, int* pColumn = nullptr,
                              int maxDepth = kKvnXmlMaxDepth, int maxBytes = kKvnXmlMaxBytes)
{
  if (xml.size() > maxBytes)
  {
    error = QCoreApplication::translate("kvnXmlLimits", "the XML file is larger than %1 MB").arg(maxBytes >> 20);
    return false;
  }
  QXmlStreamReader reader(xml);
  auto where = [&] {
    if (pLine)
      *pLine = int(reader.lineNumber());
    if (pColumn)
      *pColumn = int(reader.columnNumber());
  };
  int depth = 0;
  while (!reader.atEnd())
  {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement && ++depth > maxDepth)
    {
      error = QCoreApplication::translate("kvnXmlLimits", "elements are nested deeper than %1 levels").arg(maxDepth);
      where();
      return false;
    }
    if (token == QXmlStreamReader::EndElement)
      --depth;
  }
  if (reader.hasError())
  {
    error = reader.errorString();
    where();
    return false;
  }
  return true;
}

#endif
